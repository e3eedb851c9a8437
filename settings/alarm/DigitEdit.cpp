/*
 * Ties an edit box to an int: each user edit is clamped to 0..maximum by ReadClampedNumber,
 * stored, and written back as plain digits.
 */
#include "settings/alarm/DigitEdit.h"

#include "widgets/InputRules.h"

#include <QLineEdit>

void BindClampedNumber(QLineEdit* edit, int* member, int maximum) {
    // textEdited fires only for user edits, so the rewrite below does not fire it again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, member, maximum](const QString& text) {
        const inputrules::NumberResult n = inputrules::ReadClampedNumber(text, 0, maximum);
        if (n.empty)
            return; // no digit: the number stays as it was
        *member = int(n.value);
        inputrules::RewriteBox(edit, QString::number(*member));
    });
}
