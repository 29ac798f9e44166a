/*
 * Asks the server for the connection's own attachment number, deletes that attachment through a
 * short-lived clone of the connection, then reopens the original with the same database, user and
 * password.
 */
#include "LostTransaction.h"

#include "Connection.h"
#include "DbError.h"

#include <QAtomicInt>
#include <QSqlQuery>

namespace {
// Gives each clone its own name: Qt replaces an existing connection when a name is reused.
QAtomicInt contadorAuxiliares;
}

void closeLostTransaction(Connection &conexion) noexcept
{
    try {
        QSqlDatabase db = conexion.database();
        QVariant adjunto;
        {
            QSqlQuery propia(db);
            if (propia.exec(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")) && propia.next())
                adjunto = propia.value(0);
        }
        // Without the attachment number nothing can be ended, so the connection is not reopened
        // either.
        if (adjunto.isNull())
            return;
        const QString nombre =
            conexion.name() + QStringLiteral("-rescate-%1").arg(contadorAuxiliares.fetchAndAddRelaxed(1));
        {
            QSqlDatabase auxiliar = QSqlDatabase::cloneDatabase(db, nombre);
            if (auxiliar.open()) {
                QSqlQuery fin(auxiliar);
                fin.prepare(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :id"));
                fin.bindValue(QStringLiteral(":id"), adjunto);
                fin.exec();
                fin.finish();
                auxiliar.close();
            }
        }
        // The clone's handle and query have gone out of scope here, as Qt requires before removal.
        QSqlDatabase::removeDatabase(nombre);
        conexion.open(db.databaseName(), db.userName(), db.password());
    } catch (...) {
        // The caller already reports the failed commit.
    }
}
