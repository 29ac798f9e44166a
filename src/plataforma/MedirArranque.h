#pragma once

class QWidget;

// For measuring start-up (scripts/bench): when FACTURACION_MEDIR_ARRANQUE is set,
// the program prints "pintado" and the monotonic clock in milliseconds once its
// main window has painted for the first time, and ends. Otherwise nothing.
void MedirArranque(QWidget *ventana);
