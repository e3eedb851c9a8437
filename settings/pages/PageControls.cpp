/*
 * Builds the controls of a settings page. Each builder creates its widget under the parent, places
 * it at a fixed rectangle through Place and, for a non-zero id, names it by that number so
 * Control<T> finds it later. Helpers also convert text between UTF-8 std::string and QString, set
 * up report-style lists and read their selection, and show or enable several widgets at once.
 */
#include "settings/pages/PageControls.h"

#include <QHeaderView>

#include "platform/StringTable.h"
#include "widgets/InputRules.h"

namespace pagectl {

QString Text(unsigned stringId) {
    return QString::fromStdString(platform::LoadStringText(stringId));
}

// The byte count is passed, so the whole string is converted, even past a zero byte.
QString Qt8(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string Std(const QString& text) {
    return text.toUtf8().toStdString();
}

namespace {

// An id of 0 leaves the widget unnamed, so labels and groups built without an id cannot be found
// by Control<T>.
template <class T> T* Place(T* w, int id, QRect r) {
    if (id != 0)
        w->setObjectName(QString::number(id));
    w->setGeometry(r);
    return w;
}

} // namespace

QLabel* Label(QWidget* parent, const QString& text, QRect r, int id) {
    return Place(new QLabel(text, parent), id, r);
}

QLineEdit* Edit(QWidget* parent, int id, QRect r, bool password) {
    auto* e = Place(new QLineEdit(parent), id, r);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit* DigitEdit(QWidget* parent, int id, QRect r) {
    QLineEdit* e = Edit(parent, id, r);
    // Every edit by the operator rewrites the box with DigitsOnly of its text.
    QObject::connect(e, &QLineEdit::textEdited, e,
                     [e] { inputrules::RewriteBox(e, inputrules::DigitsOnly(e->text())); });
    return e;
}

QComboBox* Combo(QWidget* parent, int id, QRect r, const QStringList& items) {
    auto* c = Place(new QComboBox(parent), id, r);
    c->addItems(items);
    // Starts with no item selected, so the page decides which one shows.
    c->setCurrentIndex(-1);
    return c;
}

QPushButton* Button(QWidget* parent, int id, const QString& text, QRect r) {
    auto* b = Place(new QPushButton(text, parent), id, r);
    // Keeps the button from becoming a dialog's default button, which Enter would press.
    b->setAutoDefault(false);
    return b;
}

QRadioButton* Radio(QWidget* parent, int id, const QString& text, QRect r) {
    auto* b = Place(new QRadioButton(text, parent), id, r);
    // The page sets and clears its buttons itself, as the dialogs it stands for do.
    b->setAutoExclusive(false);
    return b;
}

QGroupBox* Group(QWidget* parent, const QString& text, QRect r) {
    auto* g = Place(new QGroupBox(text, parent), 0, r);
    // The group is not the parent of the controls inside its rectangle, so it is lowered beneath
    // its siblings; otherwise it would be drawn over them.
    g->lower();
    return g;
}

QTreeWidget* ReportList(QWidget* parent, int id, QRect r,
                        std::initializer_list<std::pair<QString, int>> columns) {
    auto* list = Place(new QTreeWidget(parent), id, r);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const auto& c : columns)
        titles << c.first;
    list->setHeaderLabels(titles);
    int i = 0;
    for (const auto& c : columns)
        list->setColumnWidth(i++, c.second);
    list->header()->setStretchLastSection(true);
    return list;
}

void WidenColumnsToContents(QTreeWidget* list) {
    for (int c = 0; c < list->columnCount(); ++c) {
        // The set width acts as a floor: a column set to 60 whose contents need 90 grows to 90,
        // one whose contents need 40 goes back to 60.
        const int least = list->columnWidth(c);
        list->resizeColumnToContents(c);
        if (list->columnWidth(c) < least)
            list->setColumnWidth(c, least);
    }
}

int SelectedRow(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return -1;
    // Takes the lowest top-level row among the selected items, not the first one selected; items
    // that are not top-level give -1 and are skipped.
    int first = -1;
    for (QTreeWidgetItem* item : selected) {
        const int row = list->indexOfTopLevelItem(item);
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    return first;
}

void Show(std::initializer_list<QWidget*> widgets, bool visible) {
    // Null entries are skipped, so a caller may pass controls a page did not build.
    for (QWidget* w : widgets) {
        if (w)
            w->setVisible(visible);
    }
}

void Enable(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* w : widgets) {
        if (w)
            w->setEnabled(enabled);
    }
}

} // namespace pagectl
