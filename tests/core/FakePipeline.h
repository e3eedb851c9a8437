// Thread bodies that stand in for the stream pipeline in the session tests:
// each waits the way the real thread does and ends on its end or stop event.
#pragma once

#include <atomic>

#include "core/session/LoginThreads.h"

namespace coretest {

struct FakePipelineCounters {
    std::atomic<int> receivers{0};
    std::atomic<int> recorderStarts{0};
    std::atomic<int> recorderExits{0};
};

FakePipelineCounters& PipelineCounters();
// A table with the three video threads and recorder calls.
const LoginThreadTable* FakePipelineTable();

// Installs the table for the life of the scope.
class FakePipelineScope {
  public:
    FakePipelineScope() { SetLoginThreadTable(FakePipelineTable()); }
    ~FakePipelineScope() { SetLoginThreadTable(nullptr); }
};

} // namespace coretest
