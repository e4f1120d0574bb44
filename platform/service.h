// The one shape of every service seam: the real implementation, made once by its factory on
// first use, unless a test installed another. Each service's Current.../Set... forward here.
#pragma once

#include <memory>

namespace platform {

template <class Service, std::unique_ptr<Service> (*Make)()> class ServiceSeam {
public:
    // The installed service, or the real one.
    static Service& Current() { return installed_ != nullptr ? *installed_ : Real(); }
    // Installs a service (not owned); nullptr restores the real one.
    static void Set(Service* service) { installed_ = service; }
    // The installed service, or nullptr when the real one is in use.
    static Service* Installed() { return installed_; }

private:
    // Never destroyed: the process ends without tearing the application down first, and a
    // service may still be called while other statics are destroyed.
    static Service& Real() {
        static Service* const real = Make().release();
        return *real;
    }
    static inline Service* installed_ = nullptr;
};

} // namespace platform
