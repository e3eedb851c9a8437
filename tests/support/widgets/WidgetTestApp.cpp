/*
 * Registers a gtest global environment that creates the one QApplication before any widget test
 * runs and deletes it after they all finish. Also provides helpers that drive the event loop and
 * write bitmap files for tests.
 */
#include "support/widgets/WidgetTestApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "widgets/InterfaceFont.h"

namespace mainwnd_test {
namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // argc and argv are static because QApplication keeps references to them for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "mainwnd_tests";
        static char* argv[] = {name, nullptr};
        // If an application already exists it is left alone, and m_app stays null so TearDown
        // deletes nothing.
        if (!QApplication::instance())
            m_app = new QApplication(argc, argv);
        UseArialMetrics(); // the texts' widths as the program has them
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

  private:
    QApplication* m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

bool PumpUntil(const std::function<bool()>& done) {
    // 1000 rounds with a 5 ms sleep give the roughly five-second bound; the final done() reports
    // the state after the last round.
    for (int i = 0; i < 1000; ++i) {
        QApplication::processEvents();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void WriteBitmap(const std::string& programFolder, const std::string& name, QSize size, QColor color) {
    const QString path = QString::fromStdString(programFolder + "/" + name);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "BMP"));
}

} // namespace mainwnd_test
