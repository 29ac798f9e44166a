/*
 * Words the operator's message for an annulment of unknown outcome, naming the new number when
 * there was a reissue.
 */
#include "AnulacionDudosa.h"

AnulacionDudosa::AnulacionDudosa(GrabacionDudosa dudosa, std::optional<Reemision> reemision,
                                 const QString &razon)
    : std::runtime_error("anulacion dudosa"), FDudosa(std::move(dudosa)), FReemision(std::move(reemision))
{
    // The parameters were moved from, so the members are read.
    const QString que =
        FReemision ? QStringLiteral("la anulacion y la reemision como %1").arg(FDudosa.numeroConLetra)
                   : QStringLiteral("la anulacion");
    // Both texts go in one arg call, so a "%1" inside razon stays as written.
    FMensaje =
        QStringLiteral("Todavia no se sabe si %1 se grabo. Confirme de nuevo cuando el servidor responda: "
                       "antes de grabarla se verifica si ya se grabo, y no se grabara dos veces.\n%2")
            .arg(que, razon);
}
