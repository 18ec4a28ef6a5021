#pragma once
#include <QString>

namespace kolva::passwords {

// A salted one-way hash of the password (Argon2id), in the library's self-describing text form.
QString hash(const QString& password);

// True when stored is a hash made by hash().
bool isHash(const QString& stored);

struct Check {
    bool ok = false;
    bool rehash = false; // matched a value stored in the clear: store hash(typed) instead
};

// Compares a typed password with the stored value: a hash is verified; anything else (older rows or a
// value typed in by hand) is compared as plain text, exactly and case-sensitively. An empty stored
// value matches only an empty password.
Check verify(const QString& stored, const QString& typed);

} // namespace kolva::passwords
