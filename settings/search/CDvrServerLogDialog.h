// The "Server Log" dialog of the DVR family: 14 event kinds, a CH column, OK.
#pragma once

#include "settings/search/CServerLogDialogBase.h"

class CDvrServerLogDialog : public CServerLogDialogBase {
    Q_OBJECT
  public:
    explicit CDvrServerLogDialog(QWidget* parent = nullptr);
};
