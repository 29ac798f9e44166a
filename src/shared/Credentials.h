#pragma once

#include <QString>

// Database user name and password of the installation, kept in a settings file of
// their own ("Credenciales.ini", section "Base", keys "Usuario" and "Clave") next to
// Inicial.Ini. Like other database password files, it is ignored when anyone but its
// owner may read it.
struct Credentials
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Why the file was ignored; empty when it was read or is absent.
    QString warning;

    static QString fileName() { return QStringLiteral("Credenciales.ini"); }
    static Credentials load(const QString &folder);
};
