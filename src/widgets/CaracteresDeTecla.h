#pragma once

#include <QString>

class QKeyEvent;

// The characters that a key press types, as the windows' key-press handlers
// expect them: Backspace 8, Tab 9, Enter 13, Escape 27, Control with a letter 1
// to 26, otherwise the typed text. Empty for keys that type nothing (arrows,
// page keys, function keys), which the controls handle themselves.
QString CaracteresDeTecla(const QKeyEvent &evento);
