#pragma once

#include <functional>

class QObject;

// Logout and shutdown end a program with SIGTERM, SIGHUP or SIGINT. The database
// client takes some of these signals for itself and the program would linger or
// die inside it; installed after the connection, these handlers take them back and
// turn each into a call on the event loop.
namespace TerminationSignals {

// `onSignal` runs on the thread of `context`, once per signal received.
void install(QObject *context, std::function<void()> onSignal);

} // namespace TerminationSignals
