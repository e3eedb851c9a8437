// Small builders for the controls of a settings page: each control is placed
// at its rectangle in the page area and named by its control number, so the
// page (and a test) finds it again with Control<T>(page, id).
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <initializer_list>
#include <string>

namespace pagectl {

QString Text(unsigned stringId); // the string table's text
QString Qt8(const std::string& utf8);
std::string Std(const QString& text);

// The control named id under parent, or nullptr.
template <class T> T* Control(const QWidget* parent, int id) {
    return parent->findChild<T*>(QString::number(id));
}

QLabel* Label(QWidget* parent, const QString& text, QRect r, int id = 0);
QLineEdit* Edit(QWidget* parent, int id, QRect r, bool password = false);
// A box that keeps digits only while the operator types.
QLineEdit* DigitEdit(QWidget* parent, int id, QRect r);
QComboBox* Combo(QWidget* parent, int id, QRect r, const QStringList& items);
QPushButton* Button(QWidget* parent, int id, const QString& text, QRect r);
QRadioButton* Radio(QWidget* parent, int id, const QString& text, QRect r);
QGroupBox* Group(QWidget* parent, const QString& text, QRect r);
// A report-view list: full-row selection, one selected row at a time,
// columns of the given titles and widths.
QTreeWidget* ReportList(QWidget* parent, int id, QRect r,
                        std::initializer_list<std::pair<QString, int>> columns);
// The first selected row's index, or -1.
int SelectedRow(const QTreeWidget* list);
// Widens each column that is narrower than its title or one of its cells, so
// every text shows whole (the widths set stay the least; the list scrolls
// sideways when the columns outgrow it).
void WidenColumnsToContents(QTreeWidget* list);

// Shows or hides, enables or disables several controls at once.
void Show(std::initializer_list<QWidget*> widgets, bool visible);
void Enable(std::initializer_list<QWidget*> widgets, bool enabled);

} // namespace pagectl
