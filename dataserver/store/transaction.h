// A write transaction that rolls back unless committed: one commit per
// acknowledged change, so a change is either durable or absent.
#pragma once

#include "dataserver/store/sql_statements.h"
#include "dataserver/store/sqlite_db.h"

namespace kovra::server {

class Transaction {
  public:
    explicit Transaction(SqliteDb& db) : db_(db) { db_.Execute(sql::kBegin); }
    ~Transaction() {
        if (!done_) {
            try {
                db_.Execute(sql::kRollback);
            } catch (...) {
                // The connection already rolled back (or is gone); nothing to undo.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() {
        db_.Execute(sql::kCommit);
        done_ = true;
    }

  private:
    SqliteDb& db_;
    bool done_ = false;
};

}  // namespace kovra::server
