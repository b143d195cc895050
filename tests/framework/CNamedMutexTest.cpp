/*
 * Checks two things against the real file system: which folder is accepted as the user's private
 * runtime folder, and how a lock file inside it works as a named mutex. The folder tests pass the
 * candidate paths and uid to Resolve by hand, so the real environment plays no part in them. The
 * mutex tests go through the folder the process really uses, so each one that creates a lock file
 * takes a fresh name and removes the file afterwards. Refusals are judged by an empty path or a
 * failed lock, mostly together with the error text.
 */
#include "framework/ipc/CNamedMutex.h"
#include "framework/ipc/RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names unique to this process, so parallel test processes never meet.
QString uniqueName(const char* tag)
{
    // The pid keeps processes apart and the counter keeps calls apart: in process 812, a third
    // call with "wait" gives "t812-wait-3". The result must stay within the plain names PathFor
    // accepts.
    static int counter = 0;
    return QStringLiteral("t%1-%2-%3").arg(::getpid()).arg(QLatin1String(tag)).arg(++counter);
}

// Lock files are left in place by design; the tests clear theirs away.
struct RemoveLockFile {
    // Declare this before the mutexes that use the name. Locals are destroyed in reverse order, so
    // the file is then removed after they have gone. If a link stands at the path, the link is
    // removed and not its target.
    QString name;
    ~RemoveLockFile() { QFile::remove(RuntimeDir::PathFor(name, QStringLiteral(".lock"))); }
};

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the setuid,
// setgid and sticky bits as well as the permissions. The failure value has bits outside that mask,
// so it can't equal a real mode.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The runtime folder

class RuntimeDirFallback : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on the folder
    // being there.
    void SetUp() override { ASSERT_TRUE(parent.isValid()); }

    QString fallback() const { return parent.path() + QStringLiteral("/velmet-%1").arg(::geteuid()); }

    // Each test gets its own fixture object and so its own empty folder, deleted with its contents
    // at the end.
    QTemporaryDir parent;
};

TEST_F(RuntimeDirFallback, CreatesPrivateFolderWhenMissing)
{
    // A umask that takes the owner's own bits away must not leave the new folder unusable.
    const mode_t oldMask = ::umask(0377);
    // Under this umask a plain mkdir with 0700 would leave 0400, since 0377 strips the owner's
    // write and search bits. The umask belongs to the whole process, so it is put back before any
    // check runs.
    QString error;
    const QString dir = RuntimeDir::Resolve({}, parent.path(), ::geteuid(), &error);
    ::umask(oldMask);

    EXPECT_EQ(dir, fallback() + u'/') << error.toStdString();
    EXPECT_EQ(modeOf(fallback()), mode_t(0700));
    // And it is accepted again as it is.
    EXPECT_EQ(RuntimeDir::Resolve({}, parent.path(), ::geteuid(), &error), dir);
}

// Each case puts one unsuitable thing at the exact path Resolve would use and expects an empty
// result with the matching reason.
TEST_F(RuntimeDirFallback, RefusesFolderThatIsNotPrivatelyOurs)
{
    enum class Setup { LinkToPrivateDir, Mode755, Mode777, Mode711, RegularFile, DanglingLink };
    struct Case {
        const char* name;
        Setup setup;
        const char* reason; // a word the refusal names
    };
    const Case cases[] = {
        {"symlink to a 0700 folder", Setup::LinkToPrivateDir, "symbolic link"},
        {"dangling symlink", Setup::DanglingLink, "symbolic link"},
        {"mode 755", Setup::Mode755, "mode"},
        {"mode 777", Setup::Mode777, "mode"},
        {"mode 711", Setup::Mode711, "mode"},
        {"a regular file", Setup::RegularFile, "not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new base for each case, since they all use the same folder name inside it.
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString path = base.path() + QStringLiteral("/velmet-%1").arg(::geteuid());
        const QByteArray native = QFile::encodeName(path);
        switch (c.setup) {
        // The target would pass every check on its own, so following the link would wrongly accept
        // it.
        case Setup::LinkToPrivateDir: {
            const QString target = base.path() + QStringLiteral("/elsewhere");
            ASSERT_EQ(::mkdir(QFile::encodeName(target).constData(), 0700), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), native.constData()), 0);
            break;
        }
        case Setup::DanglingLink:
            // A check that follows links would see nothing here and take the folder for missing,
            // which is the case where it gets created.
            ASSERT_EQ(::symlink("/nonexistent/velmet", native.constData()), 0);
            break;
        case Setup::Mode755:
        case Setup::Mode777:
        case Setup::Mode711: {
            const mode_t mode = c.setup == Setup::Mode755 ? 0755 : c.setup == Setup::Mode777 ? 0777 : 0711;
            ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
            // chmod ignores the umask, while mkdir does not: with a umask of 022, asking mkdir for
            // 0777 would give 0755 and test the wrong mode.
            ASSERT_EQ(::chmod(native.constData(), mode), 0);
            break;
        }
        case Setup::RegularFile: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        }
        QString error;
        EXPECT_TRUE(RuntimeDir::Resolve({}, base.path(), ::geteuid(), &error).isEmpty());
        // Matching the reason makes sure the case failed for its own defect and not for some other
        // one.
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // Refused, never repaired: the thing found there is left as it was.
        if (c.setup == Setup::Mode755) {
            EXPECT_EQ(modeOf(path), mode_t(0755));
        }
    }
}

TEST_F(RuntimeDirFallback, RefusesFolderOfAnotherUser)
{
    // The folder is ours; asking on behalf of another uid shows the owner check.
    ASSERT_EQ(::mkdir(QFile::encodeName(parent.path() + QStringLiteral("/velmet-%1").arg(::geteuid() + 1)).constData(), 0700), 0);
    // The folder is a real directory made with mode 0700, so the owner is the one thing left to
    // object to.
    QString error;
    EXPECT_TRUE(RuntimeDir::Resolve({}, parent.path(), ::geteuid() + 1, &error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("belongs to uid"))) << error.toStdString();
}

// An unsuitable XDG value is not an error in itself: Resolve passes over it and goes on to the
// fallback folder.
TEST_F(RuntimeDirFallback, UsesXdgRuntimeDirOnlyWhenItIsOursAndPrivate)
{
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    const QByteArray good = QFile::encodeName(xdg.path() + QStringLiteral("/run"));
    ASSERT_EQ(::mkdir(good.constData(), 0700), 0);
    const QByteArray groupWritable = QFile::encodeName(xdg.path() + QStringLiteral("/shared"));
    ASSERT_EQ(::mkdir(groupWritable.constData(), 0700), 0);
    // Set with chmod because a usual umask would have dropped the group's write bit from mkdir's
    // mode.
    ASSERT_EQ(::chmod(groupWritable.constData(), 0770), 0);
    const QByteArray link = QFile::encodeName(xdg.path() + QStringLiteral("/link"));
    ASSERT_EQ(::symlink(good.constData(), link.constData()), 0);

    struct Case {
        const char* name;
        QByteArray value;
        uid_t uid;
        bool usesXdg;
    };
    const Case cases[] = {
        {"private folder of ours", good, ::geteuid(), true},
        {"with a trailing slash", good + '/', ::geteuid(), true},
        {"unset", QByteArray(), ::geteuid(), false},
        {"relative", QByteArray("run/user"), ::geteuid(), false},
        {"missing", good + "/missing", ::geteuid(), false},
        {"symlink", link, ::geteuid(), false},
        {"group-writable", groupWritable, ::geteuid(), false},
        {"another user's", good, ::geteuid() + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        // The fallback for another uid must exist as that uid's, or it is refused as well;
        // only where the answer comes from matters here.
        QString error;
        // The value with a trailing slash must give the same string as the one without, ending in
        // a single slash.
        const QString dir = RuntimeDir::Resolve(c.value, base.path(), c.uid, &error);
        if (c.usesXdg) {
            EXPECT_EQ(dir, QFile::decodeName(good) + u'/');
        } else {
            EXPECT_NE(dir, QFile::decodeName(good) + u'/');
            // An empty result is allowed for the case with another uid: a fallback folder created
            // by this process belongs to this user, so the owner check turns it down.
            EXPECT_TRUE(dir.isEmpty() || dir.startsWith(base.path())) << dir.toStdString();
        }
    }
}

TEST(RuntimeDir, AcceptsOnlyPlainNames)
{
    struct Case {
        QString name;
        bool valid;
    };
    // The limit is 64 characters, with 65 the first length refused. A dot is fine inside a name
    // but not at its start, which also rules out "." and "..".
    const Case cases[] = {
        {QStringLiteral("Velmet6"), true},
        {QStringLiteral("a.b_c-9"), true},
        {QString(64, u'x'), true},
        {QString(65, u'x'), false},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".hidden"), false},
        {QStringLiteral("../escape"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a b"), false},
        {QStringLiteral("名稱"), false},
        {QStringLiteral("a\nb"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuntimeDir::IsValidName(c.name), c.valid) << c.name.toStdString();
        if (!c.valid) {
            QString error;
            // PathFor must apply the same rule itself, so a caller who skips IsValidName still
            // gets no path.
            EXPECT_TRUE(RuntimeDir::PathFor(c.name, QStringLiteral(".lock"), &error).isEmpty());
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The named mutex

TEST(CNamedMutex, OnlyOneHolderAtATime)
{
    // Both objects live in one process. A lock owned by the process, such as an fcntl record lock,
    // would let the second one in, so the lock has to belong to each object.
    const QString name = uniqueName("one");
    const RemoveLockFile cleanup{name};
    CNamedMutex first(name);
    ASSERT_TRUE(first.IsValid()) << first.ErrorString().toStdString();
    ASSERT_TRUE(first.Lock());
    EXPECT_TRUE(first.Lock()) << "locking again while holding it";

    {
        CNamedMutex second(name);
        ASSERT_TRUE(second.IsValid());
        EXPECT_FALSE(second.Lock());
        EXPECT_TRUE(second.HeldElsewhere());
        EXPECT_FALSE(second.IsLocked());

        // One Unlock is enough although first called Lock twice: repeated locks are not counted.
        first.Unlock();
        EXPECT_TRUE(second.Lock());
        // Success clears the flag that the earlier failed attempt had set.
        EXPECT_FALSE(second.HeldElsewhere());
        EXPECT_FALSE(first.Lock());
        EXPECT_TRUE(first.HeldElsewhere());
    } // the holder goes away: its lock with it

    // second never called Unlock, so this succeeds only if its destructor gave up the lock.
    EXPECT_TRUE(first.Lock());
}

TEST(CNamedMutex, WaitGivesUpWhileHeldAndTakesAFreeLockAtOnce)
{
    const QString name = uniqueName("wait");
    const RemoveLockFile cleanup{name};
    CNamedMutex holder(name);
    ASSERT_TRUE(holder.Lock());
    CNamedMutex waiter(name);
    // A wait that runs out must report the same state as an immediate refusal: not locked, and
    // held elsewhere.
    EXPECT_FALSE(waiter.Lock(30));
    EXPECT_TRUE(waiter.HeldElsewhere());

    holder.Unlock();
    // The failed wait must not spoil the object; it can still take the lock later.
    EXPECT_TRUE(waiter.Lock(2000));
}

TEST(CNamedMutex, DifferentNamesAreIndependent)
{
    // The cleanup objects also hold the names, because each call to uniqueName gives a new one.
    const RemoveLockFile cleanupA{uniqueName("a")}, cleanupB{uniqueName("b")};
    CNamedMutex a(cleanupA.name);
    CNamedMutex b(cleanupB.name);
    EXPECT_TRUE(a.Lock());
    EXPECT_TRUE(b.Lock());
}

TEST(CNamedMutex, LockFileIsPrivateAndInTheRuntimeFolder)
{
    const QString name = uniqueName("file");
    const RemoveLockFile cleanup{name};
    CNamedMutex mutex(name);
    // No Lock call is made here: a valid mutex already has its file on disk, so the path and mode
    // can be checked straight away.
    ASSERT_TRUE(mutex.IsValid());
    EXPECT_EQ(mutex.LockFilePath(), RuntimeDir::Locate() + QStringLiteral("velmet-") + name + QStringLiteral(".lock"));
    EXPECT_EQ(modeOf(mutex.LockFilePath()), mode_t(0600));
}

TEST(CNamedMutex, NeverFollowsALinkAtTheLockPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.path() + QStringLiteral("/victim");
    {
        // The inner scope closes the file, so its content is written before the link is made.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ::chmod(QFile::encodeName(target).constData(), 0644);

    const QString name = uniqueName("link");
    const RemoveLockFile cleanup{name};
    const QString lockPath = RuntimeDir::PathFor(name, QStringLiteral(".lock"));
    ASSERT_FALSE(lockPath.isEmpty());
    // The link must be in place before the mutex is constructed, since that is when the lock file
    // is opened.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lockPath).constData()), 0);

    CNamedMutex mutex(name);
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_FALSE(mutex.Lock());
    EXPECT_FALSE(mutex.HeldElsewhere()) << "a refused lock file is no sign of another instance";
    EXPECT_FALSE(mutex.ErrorString().isEmpty());
    // Had the mutex followed the link and tightened the mode as it does for its own file, this
    // would read 0600.
    EXPECT_EQ(modeOf(target), mode_t(0644));
}

TEST(CNamedMutex, InvalidNameIsRefused)
{
    // A bad name does not throw. The object is built but stays unusable, with the reason in
    // ErrorString.
    CNamedMutex mutex(QStringLiteral("../../etc/x"));
    EXPECT_FALSE(mutex.IsValid());
    EXPECT_FALSE(mutex.Lock());
    EXPECT_FALSE(mutex.ErrorString().isEmpty());
}
