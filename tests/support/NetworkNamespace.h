#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vdtest {

// Network tests never reach another host. A network namespace belongs to
// each thread, and a thread takes its creator's, so a test program that
// listens, connects or publishes moves into a namespace of its own before
// any thread exists: CTest runs the programs declared with
// vd_test(... NETWORK) with VD_TEST_NETWORK=own, and the shared main() then
// calls enterOwnNetworkNamespace() first, the unshare(CLONE_NEWNET) that
// `unshare -n` would make, with the loopback interface brought up and
// nothing else there. The program leaves "entered:<id of the namespace it
// left>" in VD_TEST_NETWORK, so its child processes (which inherit the
// namespace) know it as theirs and do not move again.
//
// Run by hand: VD_TEST_NETWORK=own build/tests/.../test_<module>.

// Must run before any thread starts; ends the program when threads already
// run. Does nothing unless VD_TEST_NETWORK asks for a namespace; when none
// can be made, ownNetworkNamespaceUnavailable() says why.
void enterOwnNetworkNamespace();

// Why this program does not run in a network namespace of its own: it was
// not asked to, or the namespace could not be made. Empty when it does.
QString ownNetworkNamespaceUnavailable();

// The threads of this process, or of the process `pid` (a program the test
// started, which inherits the namespace), whose network namespace is not
// the one this program entered, as "<thread id> (<name>)"; empty when all
// share it.
QStringList threadsOutsideOwnNetworkNamespace(qint64 pid = 0);

// The fixture of every network test: skips with the reason when the program
// has no namespace of its own, and after each test fails it when a thread
// of the program (one the test made, a library's) is outside it.
class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace vdtest
