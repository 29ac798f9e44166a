#pragma once

#include <QString>

class QKeyEvent;

// The characters that a key press types, as the key-press handlers expect them:
// Backspace 8, Enter 13, Escape 27, Control with a letter 1 to 26 (Control+T is
// 20), otherwise the typed text. Empty for keys that type nothing: Tab, arrows,
// page keys, function keys and modifiers, which move the focus or the cursor.
QString CaracteresDeTecla(const QKeyEvent &evento);
