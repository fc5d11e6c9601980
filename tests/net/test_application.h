// The network tests' application: a QCoreApplication for the sockets' event loop, made once.
#pragma once
#include <QCoreApplication>

namespace nettest {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_net";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

}  // namespace nettest
