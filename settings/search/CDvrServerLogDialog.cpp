/*
 * Builds the DVR server-log dialog on the shared base and adds a default OK button that accepts
 * the dialog.
 */
#include "settings/search/CDvrServerLogDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

CDvrServerLogDialog::CDvrServerLogDialog(QWidget* parent)
    : CServerLogDialogBase(ServerLogFamily::Dvr, 329, parent) {
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    ButtonRow()->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}
