/*
 * Hashes and checks passwords with libsodium's Argon2id string functions, initialising the library
 * once on first use; verify compares values not in hash form as exact text and flags a match for
 * rehashing.
 */
#include "passwords.h"
#include "errors.h"

#include <sodium.h>

namespace kolva::passwords {

namespace {
void ensureInit() {
    // A static local runs sodium_init once; a failure stays recorded, so every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("密码库无法初始化"));
}
} // namespace

QString hash(const QString& password) {
    ensureInit();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("内存不足,无法保存密码"));
    // The library writes a NUL-terminated ASCII string into out, which fromLatin1 reads up to the
    // NUL.
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

Check verify(const QString& stored, const QString& typed) {
    if (!isHash(stored)) {
        const bool ok = stored == typed;
        // An empty stored value matched by an empty password counts as ok but is not flagged for
        // rehashing.
        return {ok, ok && !stored.isEmpty()};
    }
    ensureInit();
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return {crypto_pwhash_str_verify(s.constData(), t.constData(), t.size()) == 0, false};
}

} // namespace kolva::passwords
