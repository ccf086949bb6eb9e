#pragma once
// A process number that no process has any more, for tests of what a dead process left behind.
namespace morvale::test {

// The number of a child that has been started and has ended.
long EndedProcessId();

}  // namespace morvale::test
