#pragma once

#include <QString>

// One line of the pending list's status summary, and how loudly it is shown.
struct LineaResumen
{
    enum class Nivel
    {
        Normal,
        // Something to see to soon (a certificate about to expire, a deadline near).
        Aviso,
        // Something that stops authorizing or reporting now.
        Error,
    };
    Nivel nivel = Nivel::Normal;
    QString texto;
};
