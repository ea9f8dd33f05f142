#pragma once

#include "app/airplay/PairingRecord.h"

#include <memory>

namespace app {

struct rsakey_s;

// One control connection's keys: the receiver's RSA key (loaded from the
// program's key file; none when it can be neither read nor made, which no
// request of the control connection needs) and the pairing record.
//
// Main thread only; owned by its AirDevice. Not copyable.
class RSATools
{
public:
    RSATools();
    ~RSATools();
    RSATools(const RSATools&) = delete;
    RSATools& operator=(const RSATools&) = delete;

    rsakey_s* rsakey() const { return m_rsakey.get(); }
    pair_data_s& pari_Data() { return m_pairData; }

private:
    struct RsaKeyDeleter
    {
        void operator()(rsakey_s* key) const;
    };
    std::unique_ptr<rsakey_s, RsaKeyDeleter> m_rsakey;
    pair_data_s m_pairData;
};

} // namespace app
