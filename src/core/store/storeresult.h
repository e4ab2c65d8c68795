#pragma once

#include <QString>

namespace dw {

// How loading a user file ended. A file that could not be read at all is a FileError; one that was
// read but does not hold what its format needs (a short file, a wrong marker, a count that is not a
// number or out of range) is Damaged. In both cases nothing in memory was replaced.
struct StoreResult
{
    enum class Status { Ok, FileError, Damaged };
    Status status = Status::Ok;
    QString error; // a readable reason, empty when ok

    bool ok() const { return status == Status::Ok; }
    bool damaged() const { return status == Status::Damaged; }

    static StoreResult success() { return {}; }
    static StoreResult fileError(QString reason) { return {Status::FileError, std::move(reason)}; }
    static StoreResult damagedFile(QString reason) { return {Status::Damaged, std::move(reason)}; }
};

} // namespace dw
