// The mountinfo reader on mount tables written as the kernel writes them (fields separated by
// one space; space, tab, newline and backslash in paths as octal escapes; optional fields up
// to "-"), from mount points, sources and devices of any bytes: the reader must give back the
// mount a plain choice picks (the folder's device first, then the longest mount point, the last
// listed among equals), its fields decoded to the bytes they were written from.
#include <sys/sysmacros.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "platform/mounts_p.h"

namespace {

using platform::mounts::Mount;

std::string Escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Bytes for a path part: mostly the ones escaping is about, now and then any byte but NUL and "/".
std::string PartFrom(FuzzedDataProvider& in) {
    static constexpr char kBytes[] = " \t\n\\-ab0\xE9";
    std::string s;
    const size_t n = in.ConsumeIntegralInRange<size_t>(1, 6);
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const uint8_t pick = in.ConsumeIntegral<uint8_t>();
        char c = pick < 200 ? kBytes[pick % (sizeof kBytes - 1)] : static_cast<char>(pick);
        if (c == '\0' || c == '/') {
            c = 'x';
        }
        s += c;
    }
    return s.empty() ? "p" : s;
}

std::string PointFrom(FuzzedDataProvider& in) {
    const size_t depth = in.ConsumeIntegralInRange<size_t>(0, 3);
    std::string p;
    for (size_t i = 0; i < depth; ++i) {
        p += "/" + PartFrom(in);
    }
    return p.empty() ? "/" : p;
}

bool Under(const std::string& path, const std::string& point) {
    return point == "/" || (path.compare(0, point.size(), point) == 0 &&
                            (path.size() == point.size() || path[point.size()] == '/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<Mount> mounts(in.ConsumeIntegralInRange<size_t>(1, 6));
    std::ostringstream table;
    int id = 20;
    for (Mount& m : mounts) {
        m.mountPoint = PointFrom(in);
        m.fsType = in.PickValueInArray({"ext4", "tmpfs", "nfs4", "fuse.x", "vfat"});
        m.source = in.ConsumeBool() ? "/dev/" + PartFrom(in) : PartFrom(in);
        m.device = makedev(in.ConsumeIntegralInRange<unsigned>(0, 3),
                           in.ConsumeIntegralInRange<unsigned>(0, 3));
        table << id << ' ' << id - 1 << ' ' << major(m.device) << ':' << minor(m.device) << ' '
              << Escaped(in.ConsumeBool() ? "/" : "/" + PartFrom(in)) << ' '
              << Escaped(m.mountPoint) << " rw,relatime";
        for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 2); k > 0; --k) {
            table << " shared:" << id;
        }
        table << " - " << m.fsType << ' ' << Escaped(m.source) << " rw\n";
        ++id;
    }
    // The folder: below one of the mount points, or anywhere.
    std::string folder = mounts[in.ConsumeIntegralInRange<size_t>(0, mounts.size() - 1)].mountPoint;
    if (in.ConsumeBool()) {
        folder = (folder == "/" ? "" : folder) + "/" + PartFrom(in);
    }
    const dev_t device = makedev(in.ConsumeIntegralInRange<unsigned>(0, 3),
                                 in.ConsumeIntegralInRange<unsigned>(0, 3));

    const Mount* best = nullptr;
    bool bestByDevice = false;
    for (const Mount& m : mounts) {
        if (!Under(folder, m.mountPoint)) {
            continue;
        }
        const bool byDevice = m.device == device;
        if (best == nullptr || (byDevice && !bestByDevice) ||
            (byDevice == bestByDevice && m.mountPoint.size() >= best->mountPoint.size())) {
            best = &m;
            bestByDevice = byDevice;
        }
    }
    std::istringstream text(table.str());
    Mount got;
    const bool found = platform::mounts::MountIn(text, folder, device, got);
    const bool same =
        found == (best != nullptr) &&
        (!found || (got.mountPoint == best->mountPoint && got.fsType == best->fsType &&
                    got.source == best->source && got.device == device));
    // A mount found by the folder's device has that device; one found by its point alone is
    // given the folder's device, so both give `device`.
    if (!same) {
        std::fprintf(stderr, "table:\n%sfolder [%s]\n", table.str().c_str(), folder.c_str());
        std::abort();
    }
    return 0;
}
