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
    if (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        credentials.warning =
            QStringLiteral("El archivo de credenciales %1 puede ser leído por otros usuarios y se ignora.\n"
                           "Déjelo legible sólo por su dueño (chmod 600).")
                .arg(path);
        return credentials;
    }
    const IniFile ini(path);
    credentials.user = ini.readString(QStringLiteral("Base"), QStringLiteral("Usuario"), credentials.user);
    credentials.password = ini.readString(QStringLiteral("Base"), QStringLiteral("Clave"), QString());
    return credentials;
}
