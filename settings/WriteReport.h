// What the writers of one APPLY could not get the device to take, by page,
// told in one box: the pages the device refused, those whose changes it never
// confirmed (no answer, a dropped or reset connection, bytes that are no
// reply), and those whose changes could not be sent at all.
#pragma once

#include <string>
#include <vector>

#include "core/net/QuiloSendCommand.h"

class WriteReport {
  public:
    // A page's write ended so; a taken write adds nothing, a page is named once a kind.
    void Add(WriteOutcome outcome, const std::string& page);
    // The box's text, one paragraph a kind; empty when nothing is to be told.
    std::string Text() const;
    void Clear();

  private:
    std::vector<std::string> m_refused;
    std::vector<std::string> m_unconfirmed;
    std::vector<std::string> m_notSent;
};
