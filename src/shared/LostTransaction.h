#pragma once

class Connection;

// Qt's Firebird driver forgets a transaction whose commit failed, so its rollback
// does nothing and the transaction stays open in the server, holding every row it
// wrote or locked until the attachment ends. This ends that attachment from a
// second one of the same user (which rolls the transaction back) and attaches the
// connection anew. Best effort: it reports nothing, a failure leaves things as they were.
void closeLostTransaction(Connection &conexion) noexcept;
