/*
 * Reads the database user and password from their own settings file, falling back to the default
 * user with an empty password, plus a warning when the file exists but cannot be used.
 */
#include "Credentials.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

Credentials Credentials::load(const QString &folder)
{
    Credentials credentials;
    const QString path = QDir(folder).filePath(fileName());
    const QFileInfo info(path);
    if (!info.exists())
        return credentials;
    // Readable by others it gives the password away; writable by others it lets them
    // choose the user the programs connect as.
    const QFileDevice::Permissions abiertos =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Any one of these bits is enough: mode 640 is refused for its group read, 600 passes.
    if (info.permissions() & abiertos) {
        credentials.warning =
            QStringLiteral(
                "El archivo de credenciales %1 puede ser leído o modificado por otros usuarios y se "
                "ignora.\nDéjelo sólo para su dueño (chmod 600).")
                .arg(path);
        return credentials;
    }
    const IniFile ini(path);
    if (!ini.problema().isEmpty()) {
        credentials.warning = ini.problema();
        return credentials;
    }
    // A missing user key keeps the default user; a missing password key leaves the password null.
    credentials.user = ini.readString(QStringLiteral("Base"), QStringLiteral("Usuario"), credentials.user);
    credentials.password = ini.readString(QStringLiteral("Base"), QStringLiteral("Clave"), QString());
    return credentials;
}
