#include "core/stream/SaveSnapshotFile.h"

#include "core/config/SystemTime.h"
#include "core/media/ByteOrder.h"
#include "core/record/RecordFile.h"

#include <turbojpeg.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kSnapshotQuality = 75;

// Writes the whole snapshot to a hidden temporary file in the destination
// folder; the caller then gives it its final name. A reader of the folder (an
// image viewer watching it) never sees a half-written picture.
bool WriteTemporaryFile(const std::string& folder, const std::string& bytes, std::string* tempPath) {
    std::string pattern = folder + ".snapshot-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    bool ok = WriteAll(fd, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(pattern.c_str()); // never leave a half-written snapshot behind
        return false;
    }
    *tempPath = pattern;
    return true;
}

// Moves the finished file to its final name only where no file of that name
// exists (one that appeared meanwhile is never replaced); tries "_1", "_2"...
bool RenameToUniqueName(const std::string& tempPath, const std::string& stem, const std::string& ext,
                        std::string* path) {
    for (int k = 0; k < 1000; ++k) {
        std::string p = stem;
        if (k != 0) {
            p += '_';
            p += std::to_string(k);
        }
        p += ext;
        int rc = ::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, p.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a hard link is
            // just as exclusive.
            rc = ::link(tempPath.c_str(), p.c_str());
            if (rc == 0)
                ::unlink(tempPath.c_str());
        }
        if (rc == 0) {
            *path = p;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    ::unlink(tempPath.c_str());
    return false;
}

} // namespace

std::string BuildBmpFile(const BYTE* picture, int width, int height) {
    const size_t rowBytes = size_t(width) * 3;
    const size_t stride = (rowBytes + 3) & ~size_t(3);
    const size_t imageBytes = stride * size_t(height);
    std::string out(54 + imageBytes, '\0');
    BYTE* p = reinterpret_cast<BYTE*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    PutLE32(p + 2, DWORD(54 + imageBytes));
    PutLE32(p + 10, 54);
    PutLE32(p + 14, 40);
    PutLE32(p + 18, DWORD(width));
    PutLE32(p + 22, DWORD(height));
    PutLE16(p + 26, 1);
    PutLE16(p + 28, 24);
    for (int y = 0; y < height; ++y)
        std::memcpy(p + 54 + stride * size_t(y), picture + rowBytes * size_t(y), rowBytes);
    return out;
}

BOOL SaveSnapshotFile(std::string& folder, const BYTE* picture, int width, int height, BOOL jpeg,
                      std::string* savedPath) {
    if (!picture || width <= 0 || height <= 0)
        return FALSE;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const std::string stem = folder + FormatFileTimeName(GetLocalSystemTime());

    std::string bytes;
    if (jpeg) {
        tjhandle h = tjInitCompress();
        if (!h)
            return FALSE;
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        const int rc = tjCompress2(h, picture, width, width * 3, height, TJPF_BGR, &out, &outSize, TJSAMP_420,
                                   kSnapshotQuality, TJFLAG_BOTTOMUP);
        if (rc == 0)
            bytes.assign(reinterpret_cast<const char*>(out), outSize);
        tjFree(out);
        tjDestroy(h);
        if (rc != 0)
            return FALSE;
    } else {
        bytes = BuildBmpFile(picture, width, height);
    }

    std::string tempPath;
    if (!WriteTemporaryFile(folder, bytes, &tempPath))
        return FALSE;
    std::string path;
    if (!RenameToUniqueName(tempPath, stem, jpeg ? ".jpg" : ".bmp", &path))
        return FALSE;
    if (savedPath)
        *savedPath = path;
    return TRUE;
}
