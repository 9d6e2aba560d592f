/*
 * Checks the file helpers against real files in a Sandbox, to which the standard folders also
 * resolve. A test writes its files there, calls a helper, then reads the disk back through readAll
 * or QFileInfo, because a refused call must also leave the existing data as it was. Folders and
 * symbolic links get the closest attention: the helpers differ in whether they replace a link,
 * remove it or refuse it. Renaming is also followed into the log, through captured stderr.
 */
#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"

#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A file that can't be opened yields the marker text and not an empty array, so a comparison with
// "" passes only for a file that is there and empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hashes the whole buffer in one call, as the reference for the digests that FileTools computes
// from a file. The result is lower-case hex, and the comparisons are case-sensitive.
QString md5Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(FileTools, StandardFoldersAndProjectCache)
{
    testsupport::Sandbox sandbox;
    EXPECT_EQ(FileTools::documentsPath(), sandbox.path("Documents"));
    EXPECT_EQ(FileTools::downloadPath(), sandbox.path("Downloads"));
    EXPECT_EQ(FileTools::cachePath(), sandbox.path(".cache"));

    const QString created = FileTools::projectCachePath();
    EXPECT_EQ(created, sandbox.path(".cache/KESTROVA"));
    // The folder has to exist once the call returns; a correct path alone is not enough.
    EXPECT_TRUE(QFileInfo(created).isDir());
    EXPECT_EQ(FileTools::projectCachePath(), created); // same path once it exists
}

TEST(FileTools, CreateDir)
{
    testsupport::Sandbox sandbox;
    const QString deep = sandbox.path("a/b/c/d");
    // None of a, b and c exists yet, so the missing parents have to be made along with d.
    EXPECT_TRUE(FileTools::createDir(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A marker file: it would be lost if the second createDir removed the folder and made it anew.
    sandbox.writeFile("a/b/c/d/keep", "x");
    EXPECT_TRUE(FileTools::createDir(deep)); // existing: nothing changes
    EXPECT_EQ(readAll(deep + "/keep"), "x");

    const QString plain = sandbox.writeFile("plain", "data");
    // A plain file under the wanted name is a failure, and it must not be removed to make room for
    // the folder.
    EXPECT_FALSE(FileTools::createDir(plain));
    EXPECT_EQ(readAll(plain), "data");
}

TEST(FileTools, CreateFileReplacesFilesButNeverFoldersOrLinkTargets)
{
    testsupport::Sandbox sandbox;
    const QString path = sandbox.writeFile("f.txt", "old contents");
    EXPECT_TRUE(FileTools::createFile(path, "new"));
    EXPECT_EQ(readAll(path), "new");
    // Without contents the call still replaces the file, here cutting "new" down to nothing.
    EXPECT_TRUE(FileTools::createFile(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readAll(path), "");

    // A folder is never removed to make room.
    const QString folder = sandbox.path("folder");
    QDir().mkpath(folder + "/inside");
    EXPECT_FALSE(FileTools::createFile(folder, "x"));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());

    // A link is replaced by a file; what it pointed to stays as it was.
    const QString target = sandbox.writeFile("target", "precious");
    const QString link = sandbox.path("link");
    ASSERT_EQ(::symlink(target.toUtf8().constData(), link.toUtf8().constData()), 0);
    EXPECT_TRUE(FileTools::createFile(link, "fresh"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), "fresh");
    EXPECT_EQ(readAll(target), "precious");

    // Unlike createDir, createFile makes no missing parent folders.
    EXPECT_FALSE(FileTools::createFile(sandbox.path("no/such/folder/file"), "x"));
}

TEST(FileTools, ExistenceAndKind)
{
    testsupport::Sandbox sandbox;
    const QString file = sandbox.writeFile("file", "1");
    const QString folder = sandbox.path("Documents");
    const QString missing = sandbox.path("missing");
    EXPECT_TRUE(FileTools::isFileExistAtPath(file));
    // Existence covers folders too, so a caller that needs to know the kind has to ask isDir as
    // well.
    EXPECT_TRUE(FileTools::isFileExistAtPath(folder));
    EXPECT_FALSE(FileTools::isFileExistAtPath(missing));
    EXPECT_FALSE(FileTools::isDir(file));
    EXPECT_TRUE(FileTools::isDir(folder));
    EXPECT_FALSE(FileTools::isDir(missing));
}

TEST(FileTools, SafeDeleteRefusesFoldersAndKeepsLinkTargets)
{
    testsupport::Sandbox sandbox;
    const QString file = sandbox.writeFile("old.bin", "1");
    EXPECT_TRUE(FileTools::deleteFileAtPath(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    // A missing file counts as a failure, so true means that this very call removed something.
    EXPECT_FALSE(FileTools::deleteFileAtPath(file)); // already gone

    const QString folder = sandbox.path("firmware");
    sandbox.writeFile("firmware/image.bin", "keep");
    EXPECT_FALSE(FileTools::deleteFileAtPath(folder));
    EXPECT_EQ(readAll(folder + "/image.bin"), "keep");

    const QString link = sandbox.path("link-to-folder");
    ASSERT_EQ(::symlink(folder.toUtf8().constData(), link.toUtf8().constData()), 0);
    // The link itself is judged, not what it leads to: a link to a folder may go, although the
    // folder would be refused.
    EXPECT_TRUE(FileTools::deleteFileAtPath(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(folder + "/image.bin"), "keep");
}

TEST(FileTools, RenameRefusesATakenNameAndReportsInTheLog)
{
    testsupport::Sandbox sandbox;
    const QString from = sandbox.writeFile("a.bin", "A");
    const QString taken = sandbox.writeFile("b.bin", "B");
    {
        // Each capture has its own block, so the second one starts empty and can be checked from
        // its first character.
        testsupport::StderrCapture capture;
        EXPECT_FALSE(FileTools::renamefilePathWithOldName(from, taken));
        // The flush comes before text() is read, so that the logged line has reached stderr by
        // then.
        VXLogger::sharedLogger()->flush();
        EXPECT_NE(capture.text().find("文件名更改失败："), std::string::npos) << capture.text();
    }
    EXPECT_EQ(readAll(from), "A");
    EXPECT_EQ(readAll(taken), "B");

    const QString to = sandbox.path("c.bin");
    {
        testsupport::StderrCapture capture;
        EXPECT_TRUE(FileTools::renamefilePathWithOldName(from, to));
        VXLogger::sharedLogger()->flush();
        // The log's echo of the line: "[INFO]  FileTools.cpp:<line>\t文件名更改成功".
        EXPECT_NE(capture.text().find("\t文件名更改成功\n"), std::string::npos) << capture.text();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(capture.text().rfind("[INFO]", 0), 0u) << capture.text();
    }
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(readAll(to), "A");
}

TEST(FileTools, LengthOfFile)
{
    testsupport::Sandbox sandbox;
    EXPECT_EQ(FileTools::lengthOfFile(sandbox.writeFile("five", "12345")), 5U);
    EXPECT_EQ(FileTools::lengthOfFile(sandbox.writeFile("empty", "")), 0U);
    // Zero stands for a missing file as well as an empty one; only an existence check tells the
    // two apart.
    EXPECT_EQ(FileTools::lengthOfFile(sandbox.path("missing")), 0U);
}

TEST(FileTools, Md5StreamsEveryChunk)
{
    testsupport::Sandbox sandbox;
    EXPECT_EQ(FileTools::getFileMD5WithPath(sandbox.writeFile("empty", "")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(FileTools::getFileMD5WithPath(sandbox.writeFile("abc", "abc")), "900150983cd24fb0d6963f7d28e17f72");

    // 8192 × 3 + 1 bytes: the last one-byte chunk counts.
    QByteArray data(8192 * 3 + 1, 'x');
    // With a last byte unlike the others, a leftover buffer of 'x' hashed in its place would give
    // a different digest.
    data[data.size() - 1] = 'y';
    const QString path = sandbox.writeFile("chunks.bin", data);
    EXPECT_EQ(FileTools::getFileMD5WithPath(path), md5Of(data));
    // The second argument must not influence the digest: 0 and 7 both have to match the hash taken
    // in one piece.
    EXPECT_EQ(FileMD5HashCreateWithPath(path, 0), md5Of(data));
    EXPECT_EQ(FileMD5HashCreateWithPath(path, 7), md5Of(data));

    // Non-UTF-8 bytes are just bytes.
    const QByteArray binary("\xff\xfe\x00\x80", 4);
    EXPECT_EQ(FileTools::getFileMD5WithPath(sandbox.writeFile("binary", binary)), md5Of(binary));
}

TEST(FileTools, Md5FailsForMissingFilesAndReadErrors)
{
    testsupport::Sandbox sandbox;
    // Failure is a null string, which no digest can be; an empty file still gets its regular 32
    // hex digits.
    EXPECT_TRUE(FileTools::getFileMD5WithPath(sandbox.path("missing")).isNull());
    // Opening a folder works, reading it fails: that must not pass as the MD5 of nothing.
    EXPECT_TRUE(FileTools::getFileMD5WithPath(sandbox.path("Documents")).isNull());
}

TEST(FileTools, ValidatedBasename)
{
    struct Case {
        QString name;
        bool valid;
    };
    // The refused rows cover empty and dot names, both kinds of slash, control characters,
    // excessive length (256 characters, where Linux file systems commonly stop at 255 bytes) and a
    // lone surrogate, which has no valid UTF-8 form.
    const Case cases[] = {
        {"firmware_1.2.bin", true},
        {"固件.bin", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../../etc/passwd", false},
        {"a\\b", false},
        {QString("a") + QChar(0) + "b", false},
        {"line\nbreak", false},
        {"tab\there", false},
        {QString(256, 'a'), false},
        {QString(QChar(0xD800)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTools::isValidBasename(c.name), c.valid) << c.name.toStdString();
        const QString safe = FileTools::validatedBasename(c.name);
        // Whatever goes in, the name that comes out must itself pass isValidBasename. A valid name
        // stays as it is; a refused one is replaced as a whole, not stripped of its bad
        // characters.
        EXPECT_TRUE(FileTools::isValidBasename(safe)) << safe.toStdString();
        if (c.valid) {
            EXPECT_EQ(safe, c.name);
        } else {
            EXPECT_TRUE(safe.startsWith("file-")) << safe.toStdString();
        }
    }
    // Hash-derived names are stable and different for different inputs; a plain extension stays.
    EXPECT_EQ(FileTools::validatedBasename("../x.bin"), FileTools::validatedBasename("../x.bin"));
    // If all refused names shared one replacement, two different downloads could land on the same
    // file.
    EXPECT_NE(FileTools::validatedBasename("../x.bin"), FileTools::validatedBasename("../y.bin"));
    EXPECT_TRUE(FileTools::validatedBasename("../x.bin").endsWith(".bin"));

    testsupport::Sandbox sandbox;
    const QString folder = sandbox.path("Downloads");
    // The names try to climb out by relative steps or by an absolute path. The folder is passed
    // with a trailing slash, which must not show up in the resulting parent path.
    for (const QString name : {"../../escape.bin", "/etc/passwd", "..", "ok.bin"}) {
        const QString path = FileTools::pathInFolder(folder + "/", name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << path.toStdString();
    }
}

TEST(FileTools, AtomicWriteAndMoveIntoPlace)
{
    testsupport::Sandbox sandbox;
    const QString path = sandbox.writeFile("config.json", "old");
    EXPECT_TRUE(FileTools::writeFileAtomically(path, "new"));
    EXPECT_EQ(readAll(path), "new");
    // Exactly one match means that no temporary file was left behind under a name beginning with
    // config.json; hidden files are counted too.
    EXPECT_EQ(QDir(sandbox.home()).entryList({"config.json*"}, QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_FALSE(FileTools::writeFileAtomically(sandbox.path("Documents"), "x"));
    EXPECT_TRUE(QFileInfo(sandbox.path("Documents")).isDir());

    const QString target = sandbox.writeFile("target", "precious");
    const QString link = sandbox.path("link");
    ASSERT_EQ(::symlink(target.toUtf8().constData(), link.toUtf8().constData()), 0);
    // Here a link is refused, whereas createFile puts a regular file in its place. In both cases
    // the target keeps its contents.
    EXPECT_FALSE(FileTools::writeFileAtomically(link, "x"));
    EXPECT_EQ(readAll(target), "precious");

    const QString download = sandbox.writeFile("Downloads/fw.bin.part", "image");
    // Afterwards the image exists only under its final name; the .part file is gone, so this is a
    // move and not a copy.
    EXPECT_TRUE(FileTools::moveFileIntoPlace(download, sandbox.path("Downloads/fw.bin")));
    EXPECT_EQ(readAll(sandbox.path("Downloads/fw.bin")), "image");
    EXPECT_FALSE(QFileInfo::exists(download));
    const QString again = sandbox.writeFile("Downloads/x.part", "image");
    // A folder at the destination makes the move fail, and the folder stays.
    EXPECT_FALSE(FileTools::moveFileIntoPlace(again, sandbox.path("Documents")));
    EXPECT_TRUE(QFileInfo(sandbox.path("Documents")).isDir());
}
