/*
 * Builds the about box: two text lines in a column, beside a default button whose click accepts
 * the dialog.
 */
#include "mainwnd/CAboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("?? Lumarc");
    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel("Lumarc Version 1.0"));
    text->addWidget(new QLabel("Network video client"));
    auto* ok = new QPushButton("??");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Passing this makes the row the dialog's layout, with the button aligned to the top.
    auto* row = new QHBoxLayout(this);
    row->addLayout(text);
    row->addWidget(ok, 0, Qt::AlignTop);
}
