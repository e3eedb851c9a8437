#include "core/stream/SaveSnapshotFile.h"

#include "core/config/SystemTime.h"
#include "core/media/ByteOrder.h"
#include "core/record/RecordFile.h"

#include <turbojpeg.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kSnapshotQuality = 75;

// Creates the file only when no file of that name exists; tries "_1", "_2"...
int CreateUniqueFile(const std::string& stem, const std::string& ext, std::string* path) {
    for (int k = 0; k < 1000; ++k) {
        std::string p = stem;
        if (k != 0) {
            p += '_';
            p += std::to_string(k);
        }
        p += ext;
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *path = p;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteAllAndClose(int fd, const BYTE* data, size_t size, const std::string& path) {
    bool ok = WriteAll(fd, data, size);
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.c_str()); // never leave a half-written snapshot behind
    return ok;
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

    std::string path;
    const int fd = CreateUniqueFile(stem, jpeg ? ".jpg" : ".bmp", &path);
    if (fd < 0)
        return FALSE;
    if (!WriteAllAndClose(fd, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), path))
        return FALSE;
    if (savedPath)
        *savedPath = path;
    return TRUE;
}
