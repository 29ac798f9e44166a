#pragma once

#include <QString>

// Database user name and password of the installation, kept in a settings file of
// their own ("Credenciales.ini", section "Base", keys "Usuario" and "Clave") next to
// Inicial.Ini. Like other database password files, it is ignored when anyone but its
// owner and the operators' group (every operator of a station reads it) may read it,
// and when anyone but its owner may change it.
struct Credentials
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Why the file was ignored; empty when it was read or is absent.
    QString warning;

    static QString fileName() { return QStringLiteral("Credenciales.ini"); }
    // The group of the station's operators, which the package creates.
    static inline const QString GrupoOperadores = QStringLiteral("facturacion");
    static Credentials load(const QString &folder);
    // The same with the operators' group named.
    static Credentials load(const QString &folder, const QString &grupoOperadores);
};
