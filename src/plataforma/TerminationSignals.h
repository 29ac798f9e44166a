#pragma once

#include <functional>

class QObject;

// Logout and shutdown end a program with SIGTERM, SIGHUP or SIGINT. The database
// client takes some of these signals for itself and the program would linger or
// die inside it; installed after the connection, these handlers take them back and
// turn each into a call on the event loop.
namespace TerminationSignals {

// `onSignal` runs on the thread of `context`, once per signal received, until
// `context` is gone. One listener at a time.
void install(QObject *context, std::function<void()> onSignal);

// Takes the signals back for the listener installed, after the client took them
// again (it does so on attaching, and an attachment that fails may have done it).
void reclaim();

} // namespace TerminationSignals
