/*
 * Makes Arial resolve to Liberation Sans, but only when no installed font family is named Arial.
 */
#include "widgets/InterfaceFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void UseArialMetrics() {
    if (!QFontDatabase::families().contains(QStringLiteral("Arial")))
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}
