#pragma once

#include "app/airplay/PairingRecord.h"

#include <memory>

namespace app {

struct rsakey_s;

// One control connection's keys: the receiver's RSA key and the pairing
// record.
//
// Main thread only; owned by its AirDevice. Not copyable.
class RSATools
{
public:
    RSATools();
    ~RSATools();
    RSATools(const RSATools&) = delete;
    RSATools& operator=(const RSATools&) = delete;

    // Loaded from the program's key file (made first when there is none) at
    // the first call, not with the connection: no request of the control
    // connection needs it, and any host may open connections by the
    // hundred. None when it can be neither read nor made.
    rsakey_s* rsakey() const;
    pair_data_s& pari_Data() { return m_pairData; }

private:
    struct RsaKeyDeleter
    {
        void operator()(rsakey_s* key) const;
    };
    mutable std::unique_ptr<rsakey_s, RsaKeyDeleter> m_rsakey;
    mutable bool m_rsakeyLoaded = false;
    pair_data_s m_pairData;
};

} // namespace app
