#pragma once
#include <QString>
#include <stdexcept>

namespace kolva {

// Base of the program's own errors; the text is shown to the user as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A statement or connection failed. Never carries credentials.
class DbError : public Error {
public:
    // text is what the operator sees: the program's own words, never the engine's, never a bound value.
    // detail is the engine's own message, for the log and kolvactl --verbose only.
    DbError(const QString& text, const QString& sql = {}, bool duplicateKey = false, bool transient = false,
            const QString& detail = {})
        : Error(text), sql_(sql), duplicateKey_(duplicateKey), transient_(transient), detail_(detail) {}
    const QString& sql() const { return sql_; }
    const QString& detail() const { return detail_; }
    // The statement broke a unique key (another client stored the same number first).
    bool duplicateKey() const { return duplicateKey_; }
    // The server gave up the transaction because of other clients (a deadlock, a serialization failure,
    // a database still locked): the same work run again from its start may well succeed.
    bool transient() const { return transient_; }

private:
    QString sql_;
    bool duplicateKey_ = false;
    bool transient_ = false;
    QString detail_;
};

// A hand-off or data file could not be read or written.
class FileError : public Error {
public:
    using Error::Error;
};

// Text that the GBK code page cannot hold, or bytes that are not GBK.
class EncodingError : public Error {
public:
    using Error::Error;
};

} // namespace kolva
