// Reads files back out of an ISO image file with libisofs, as any reader of
// the disc would see them (the newest session).
#pragma once

#include "services/disc/DiscSession.h"

#include <libisofs/libisofs.h>

#include <map>
#include <string>

namespace disctest {

// Name -> contents of every file in the image's root folder; empty when the
// image cannot be read.
inline std::map<std::string, std::string> ReadRootFiles(const std::string& imagePath) {
    std::map<std::string, std::string> files;
    // libisofs is shared with the disc writer: hold it the way the writer does.
    if (!DiscSession::AcquireLibraries())
        return files;
    IsoImage* image = nullptr;
    IsoDataSource* src = nullptr;
    IsoReadOpts* opts = nullptr;
    if (iso_image_new("read", &image) >= 0 && iso_data_source_new_from_file(imagePath.c_str(), &src) >= 0 &&
        iso_read_opts_new(&opts, 0) >= 0) {
        IsoReadImageFeatures* features = nullptr;
        if (iso_image_import(image, src, opts, &features) >= 0) {
            IsoDirIter* iter = nullptr;
            iso_dir_get_children(iso_image_get_root(image), &iter);
            IsoNode* node = nullptr;
            while (iter && iso_dir_iter_next(iter, &node) == 1) {
                if (iso_node_get_type(node) != LIBISO_FILE)
                    continue;
                IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
                std::string data;
                if (iso_stream_open(stream) >= 0) {
                    char buf[65536];
                    int n;
                    while ((n = iso_stream_read(stream, buf, sizeof buf)) > 0)
                        data.append(buf, size_t(n));
                    iso_stream_close(stream);
                }
                files[iso_node_get_name(node)] = data;
            }
            if (iter)
                iso_dir_iter_free(iter);
        }
        if (features)
            iso_read_image_features_destroy(features);
    }
    if (opts)
        iso_read_opts_free(opts);
    if (src)
        iso_data_source_unref(src);
    if (image)
        iso_image_unref(image);
    DiscSession::ReleaseLibraries();
    return files;
}

} // namespace disctest
