#pragma once
#include <QString>

namespace kolva {

// One client per user session (the user and the display): a name held as long as the process lives. The
// kernel releases it when the process ends, however it ends, so a crashed client never blocks the next
// start. Touches no file.
class SingleInstance {
public:
    // The guard's name: "Program Run Once Test", or $KOLVA_INSTANCE_NAME when set (tests).
    static QString defaultName();

    explicit SingleInstance(const QString& name = defaultName());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process of this user on this display holds the name.
    bool acquired() const { return fd_ >= 0; }

    // Whether another process holds the name, of any user, on any display or none: what must not run
    // while the program files are replaced (the updater runs as the administrator, often without a
    // display). This guard's own socket does not count.
    bool heldElsewhere() const;

private:
    QString name_;
    int fd_ = -1;
};

} // namespace kolva
