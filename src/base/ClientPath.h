#pragma once

// The two ways a statement reaches the database, and the one rule for which it
// takes. Inside a store's transaction every statement runs on the client directly,
// in that transaction: it is the client's own handle, which Qt's driver cannot join.
// Outside one, a change or a call goes through the driver, and a read takes the path
// it is declared with (the data module declares one for each of its reads); a read
// declared with none goes directly unless it locks ("with lock") or is no select.
enum class ClientPath
{
    // Prepared once on the attachment and run on the client in the connection's
    // standing read-only transaction: the driver would prepare it again and wrap it
    // in a transaction of its own at every run, which costs more than the read. A
    // read with columns the client class does not take (blobs) goes by the driver.
    Direct,
    // Through Qt's QIBASE driver, in a transaction of its own that commits at once:
    // a change, a call or a locking read needs a writable transaction, which the
    // standing reads are not.
    Driver,
};
