#include "AtomicFileWriter.h"

#include "../core/QLXSafeXml.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace AtomicFileWriter
{
namespace
{
bool fail (juce::String* whyNot, const juce::String& reason)
{
    if (whyNot != nullptr)
        *whyNot = reason;

    return false;
}

/** 10874 -> "10,874". */
juce::String withThousandsSeparators (juce::uint64 number)
{
    const auto digits = juce::String (number);
    juce::String text;

    for (int i = 0; i < digits.length(); ++i)
    {
        if (i > 0 && (digits.length() - i) % 3 == 0)
            text << ',';

        text << digits[i];
    }

    return text;
}

juce::String howMuchWasWritten (size_t numWritten, size_t numBytes)
{
    return "only " + withThousandsSeparators (numWritten) + " of " + withThousandsSeparators (numBytes)
           + " bytes could be written";
}

/** The hidden sibling for the n-th save of target under way at once (n >= 1). */
juce::String temporaryNameFor (const juce::File& target, int n)
{
    return "." + target.getFileName() + "_write" + (n > 1 ? juce::String (n) : juce::String()) + ".tmp";
}

/** True for a name temporaryNameFor gives, or File::getNonexistentChildFile
    gave for the same prefix in earlier versions: ".NAME_write.tmp",
    ".NAME_write2.tmp", ".NAME_write(2).tmp". */
bool isTemporaryNameFor (const juce::File& target, const juce::String& name)
{
    const auto prefix = "." + target.getFileName() + "_write";
    const juce::String suffix (".tmp");

    if (name.length() < prefix.length() + suffix.length() || ! name.startsWith (prefix) || ! name.endsWith (suffix))
        return false;

    auto number = name.substring (prefix.length(), name.length() - suffix.length());

    if (number.startsWithChar ('(') && number.endsWithChar (')'))
    {
        number = number.substring (1, number.length() - 1);

        if (number.isEmpty())
            return false;
    }

    return number.containsOnly ("0123456789");
}

#if JUCE_WINDOWS

//==============================================================================
// A plain JUCE path: the temporary file is counted back before it replaces
// the target, and a temporary file still open elsewhere cannot be deleted.

void removeStaleTemporaries (const juce::File& target)
{
    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp"))
        if (isTemporaryNameFor (target, file.getFileName()))
            file.deleteFile();
}

bool writeBytes (const void* data, size_t numBytes, const juce::File& target, juce::String* whyNot)
{
    removeStaleTemporaries (target);

    juce::TemporaryFile temporary (target,
                                   target.getParentDirectory().getNonexistentChildFile (
                                       "." + target.getFileName() + "_write", ".tmp", false));
    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return fail (whyNot, out.getStatus().getErrorMessage().toLowerCase());

        out.write (data, numBytes);
        out.flush();

        if (out.getStatus().failed())
            return fail (whyNot, out.getStatus().getErrorMessage().toLowerCase());
    }

    if (const auto size = temporary.getFile().getSize(); size != (juce::int64) numBytes)
        return fail (whyNot, "the file was not written completely (" + howMuchWasWritten ((size_t) size, numBytes) + ")");

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail (whyNot, "the file could not be replaced");

    return true;
}

#else

//==============================================================================
// POSIX: every system call's result is checked, because FileOutputStream
// notices a write that fails outright but not one that falls short, and a
// short write is what a full disk gives.

juce::String describeError (int error)
{
    switch (error)
    {
        case ENOSPC:
            return "the disk is full";
#ifdef EDQUOT
        case EDQUOT:
            return "the disk quota is used up";
#endif
        case EFBIG:
            return "the file is larger than the system allows";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EROFS:
            return "the disk is read-only";
        case EISDIR:
            return "the target is a folder";
        case ENOTDIR:
            return "a part of the path is not a folder";
        case ENOENT:
            return "the folder no longer exists";
        case ENAMETOOLONG:
            return "the name is too long";
        case ELOOP:
            return "the path has too many links";
        case EIO:
            return "the disk reported an error";
        case EMFILE:
        case ENFILE:
            return "too many files are open";
        default:
            break;
    }

    // strerror_r comes in a GNU and a POSIX flavour; these overloads take either.
    struct Message
    {
        static const char* from (const char* result, const char*) { return result; }
        static const char* from (int, const char* buffer) { return buffer; }
    };

    char buffer[256] {};
    auto text = juce::String (Message::from (::strerror_r (error, buffer, sizeof (buffer)), buffer));

    if (text.isEmpty())
        return "error " + juce::String (error);

    return text.substring (0, 1).toLowerCase() + text.substring (1);
}

/** Errors a write can end with that mean there was no room: the reason then
    says how far it got. */
bool isOutOfRoom (int error)
{
#ifdef EDQUOT
    if (error == EDQUOT)
        return true;
#endif
    return error == ENOSPC || error == EFBIG;
}

juce::String pathOf (const juce::File& file)
{
    return file.getFullPathName();
}

/** A writer holds an exclusive flock on its temporary file from creating it
    until it has been renamed or removed; whoever else finds the file unlocked
    finds one a killed process left behind. */
void removeIfStale (const juce::File& file)
{
    const auto path = pathOf (file);
    const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return;

    struct stat opened, named;

    if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode)
        && ::lstat (path.toRawUTF8(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink (path.toRawUTF8());

    ::close (fd);
}

void removeStaleTemporaries (const juce::File& target)
{
    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp"))
        if (isTemporaryNameFor (target, file.getFileName()))
            removeIfStale (file);
}

/** The temporary sibling being written: removed again unless it was renamed
    over the target. lockFd shares the open file (and with it the flock) with
    fd, so the lock outlasts the checked close of fd until the rename is done. */
struct TemporarySibling
{
    juce::String path;
    int fd = -1, lockFd = -1;
    bool renamed = false;

    ~TemporarySibling()
    {
        if (fd >= 0)
            ::close (fd);

        if (! renamed && path.isNotEmpty())
            ::unlink (path.toRawUTF8());

        if (lockFd >= 0)
            ::close (lockFd);
    }
};

constexpr int maxSimultaneousSaves = 64;

/** Creates and locks a temporary sibling no other save is using; 0 or errno. */
int createTemporary (const juce::File& target, TemporarySibling& temporary)
{
    const auto folder = target.getParentDirectory();
    int attempts = 0;

    for (int n = 1; n <= maxSimultaneousSaves && attempts < 4 * maxSimultaneousSaves; ++attempts)
    {
        const auto path = pathOf (folder.getChildFile (temporaryNameFor (target, n)));
        const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            if (errno != EEXIST)
                return errno;

            ++n;
            continue;
        }

        // Between the open and the lock another save may have taken the new
        // file for a stale one and removed it; the name is free again then.
        // Where a file system has no locks, stale files just stay.
        struct stat opened, named;

        if (::flock (fd, LOCK_EX) == 0
            && (::fstat (fd, &opened) != 0 || ::lstat (path.toRawUTF8(), &named) != 0
                || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino))
        {
            ::close (fd);
            continue;
        }

        temporary.path = path;
        temporary.fd = fd;
        temporary.lockFd = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);
        return temporary.lockFd >= 0 ? 0 : errno;
    }

    return EEXIST;
}

/** Writes all of data; returns the number of bytes written, and error is
    then 0 or why the rest was not. */
size_t writeAll (int fd, const char* data, size_t numBytes, int& error)
{
    size_t numWritten = 0;
    error = 0;

    while (numWritten < numBytes)
    {
        const auto result = ::write (fd, data + numWritten, numBytes - numWritten);

        if (result < 0)
        {
            if (errno == EINTR)
                continue;

            error = errno;
            break;
        }

        if (result == 0)
            break;

        numWritten += (size_t) result;
    }

    return numWritten;
}

void syncFolder (const juce::File& folder)
{
    // So that the rename itself survives a power cut; a folder that cannot be
    // opened or synced this way does not make the save fail.
    const auto fd = ::open (pathOf (folder).toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

bool writeBytes (const void* data, size_t numBytes, const juce::File& target, juce::String* whyNot)
{
    removeStaleTemporaries (target);

    TemporarySibling temporary;

    if (const auto error = createTemporary (target, temporary); error != 0)
        return fail (whyNot, error == EEXIST ? "too many saves of this file are under way" : describeError (error));

    // A file replaced keeps its permissions.
    struct stat existing;

    if (::stat (pathOf (target).toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
        ::fchmod (temporary.fd, existing.st_mode & 0777);

    int error = 0;
    const auto numWritten = writeAll (temporary.fd, static_cast<const char*> (data), numBytes, error);

    if (numWritten != numBytes)
    {
        if (error == 0 || isOutOfRoom (error))
            return fail (whyNot,
                         (error == 0 ? juce::String ("the file was not written completely") : describeError (error)) + " ("
                             + howMuchWasWritten (numWritten, numBytes) + ")");

        return fail (whyNot, describeError (error));
    }

    while (::fsync (temporary.fd) != 0)
        if (errno != EINTR)
            return fail (whyNot, describeError (errno));

    struct stat written;

    if (::fstat (temporary.fd, &written) != 0)
        return fail (whyNot, describeError (errno));

    if (written.st_size != (off_t) numBytes)
        return fail (whyNot,
                     "the file was not written completely (" + howMuchWasWritten ((size_t) juce::jmax ((off_t) 0, written.st_size), numBytes)
                         + ")");

    const auto closed = ::close (temporary.fd);
    const auto closeError = errno;
    temporary.fd = -1;

    // Linux closes the descriptor even when close is interrupted, and the
    // data has been synced by then.
    if (closed != 0 && closeError != EINTR)
        return fail (whyNot, describeError (closeError));

    if (::rename (temporary.path.toRawUTF8(), pathOf (target).toRawUTF8()) != 0)
        return fail (whyNot, describeError (errno));

    temporary.renamed = true;
    syncFolder (target.getParentDirectory());
    return true;
}

#endif

/** Checks that apply to both platforms before anything is written. */
bool writeTo (const juce::File& target, const void* data, size_t numBytes, juce::String* whyNot)
{
    if (whyNot != nullptr)
        whyNot->clear();

    if (target == juce::File())
        return fail (whyNot, "no file was given");

    if (target.isDirectory())
        return fail (whyNot, "the target is a folder");

    if (const auto created = target.getParentDirectory().createDirectory(); created.failed())
    {
        const auto detail = created.getErrorMessage();
        return fail (whyNot,
                     "the folder could not be created"
                         + (detail.isEmpty() ? juce::String() : " (" + detail.substring (0, 1).toLowerCase() + detail.substring (1) + ")"));
    }

    return writeBytes (data, numBytes, target, whyNot);
}
} // namespace

bool writeXml (const juce::XmlElement& xml, const juce::File& target, juce::String* whyNot)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text, {});
    return writeTo (target, text.getData(), text.getDataSize(), whyNot);
}

bool copyFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes, juce::String* whyNot)
{
    if (whyNot != nullptr)
        whyNot->clear();

    // Read whole first, and only from a regular file of at most maxBytes: a
    // FIFO, a device or a growing file must neither block nor run forever.
    juce::MemoryBlock bytes;
    juce::String whyNotRead;

    if (maxBytes < 0)
        return fail (whyNot, "no file may be copied");

    if (! juce::QLXSafeXml::readRegularFile (source, (size_t) maxBytes, bytes, &whyNotRead))
        return fail (whyNot, "the source file " + whyNotRead);

    return writeTo (target, bytes.getData(), bytes.getSize(), whyNot);
}
} // namespace AtomicFileWriter
