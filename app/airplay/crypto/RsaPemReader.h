#pragma once

#include <cstdint>

// Reads the INTEGERs of an RSA private key (PKCS#1, DER) from PEM text, one
// after the other.
namespace app {

struct rsa_pem_s
{
    uint8_t* der;
    int length;
    int position;  // starts behind the outer SEQUENCE header
};

// None when the text lacks the key's begin or end line, its body is not
// Base64, the outer structure is not a SEQUENCE with a two-byte length that
// covers the rest, or the version INTEGER is unreadable.
rsa_pem_s* rsa_pem_open(const char* pem);
// A new copy of the next INTEGER's contents (the caller frees it with free())
// and its length; -1 nothing left, -2 not an INTEGER, -3 unreadable length,
// -4 shorter than its length, -5 no memory.
int rsa_pem_next_integer(rsa_pem_s* reader, uint8_t** out);
void rsa_pem_close(rsa_pem_s* reader);

} // namespace app
