#pragma once

#include <QStringList>
#include "sessions/Account.h"

namespace daxo {

namespace sqlite {
class Connection;
}

// Makes a freshly opened connection ready: refuses (throws, writing nothing)
// a file that is not a database of ours or whose schema is newer than this
// version knows, then sets the connection up and runs the migrations that
// this file has not seen yet, all in one transaction. Rows recorded before
// accounts were kept become `signedIn`'s.
void prepareStoreDatabase(sqlite::Connection& db, const Account& signedIn);

// Every table that holds recorded or synced data: all of the schema's but the
// record of applied migrations.
QStringList dataTables(sqlite::Connection& db);

} // namespace daxo
