#include "TFGrabando.h"

TFGrabando *FGrabando = nullptr;

TFGrabando::TFGrabando(QWidget *parent) : QDialog(parent) {}
