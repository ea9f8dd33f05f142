#pragma once

#include <cstdint>

// Unsigned big integers of 32-bit limbs for RSA private-key operations:
// Barrett reduction with constants prepared once per modulus, square-and-
// multiply exponentiation and the Chinese-remainder form.
//
// Ownership: an operation consumes its big-integer arguments (each loses one
// reference; a permanent value is untouched) and gives a result holding one
// reference, often the storage of its first argument reused. A caller that
// still needs an argument retains it first. Released values go to the
// context's free list for reuse. Misuse of references stops the process.
// A context and its values belong to one thread at a time.
namespace app {

struct _bigint
{
    _bigint* next;       // link in the context's free list
    uint16_t size;       // limbs in use; trimmed: top limb non-zero, or one limb
    uint16_t capacity;   // limbs allocated
    int refs;            // references, or kBigintPermanent
    uint32_t* limbs;     // least significant first
};

inline constexpr int kBigintPermanent = 0x7FFF55AA;
inline constexpr int kBigintModulusSlots = 3;
// The largest value the module works with has this many limbs (a product of
// two 4096-bit values and the Barrett constants beside it).
inline constexpr int kBigintMaxLimbs = 0xFFFF;

struct bigint_modulus
{
    _bigint* m;
    _bigint* mu;          // floor(2^(64k) / m) for k limbs in m
    _bigint* normalised;  // m times the normalising factor of its top limb
};

struct bigint_context
{
    _bigint* free_list;
    _bigint* radix;                                // 2^32, permanent
    bigint_modulus moduli[kBigintModulusSlots];     // 0 the RSA modulus, 1 and 2 its primes
    _bigint* powers[1];                            // the table of one exponentiation
    int power_count;
    int live_count;
    int free_count;
    int current_slot;
};

bigint_context* bigint_context_create();
void bigint_context_destroy(bigint_context* ctx);
_bigint* bigint_alloc(bigint_context* ctx, int limbs);
void bigint_resize(_bigint* value, int limbs);
_bigint* bigint_retain(_bigint* value);
void bigint_release(bigint_context* ctx, _bigint* value);
void bigint_permanent(_bigint* value);
void bigint_depermanent(_bigint* value);
void bigint_clear_cache(bigint_context* ctx);

_bigint* bigint_from_int(bigint_context* ctx, uint32_t value);
_bigint* bigint_clone(bigint_context* ctx, const _bigint* value);
_bigint* bigint_import(bigint_context* ctx, const uint8_t* bytes, int length);
void bigint_export(bigint_context* ctx, _bigint* value, uint8_t* out, int length);

_bigint* bigint_add(bigint_context* ctx, _bigint* a, _bigint* b);
// a - b modulo 2^(32 * size of a); *borrow (when given) is 1 when b was larger.
_bigint* bigint_subtract(bigint_context* ctx, _bigint* a, _bigint* b, int* borrow);
_bigint* bigint_int_multiply(bigint_context* ctx, _bigint* a, uint32_t factor);
// a * b. innerLimit > 0 computes only the limbs below it; outerLimit > 0
// leaves out the partial products that fall below it (Barrett's estimates).
_bigint* bigint_multiply(bigint_context* ctx, _bigint* a, _bigint* b, int innerLimit, int outerLimit);
_bigint* bigint_square(bigint_context* ctx, _bigint* a);
int bigint_compare(const _bigint* a, const _bigint* b);
// The quotient of u / v, or with remainderWanted the remainder. v must not be zero.
_bigint* bigint_divide(bigint_context* ctx, _bigint* u, _bigint* v, int remainderWanted);

// Takes the caller's reference to m (a shared m is copied first), makes it
// permanent and prepares the slot's constants; the slot holds them until
// bigint_free_modulus. m must not be zero.
void bigint_set_modulus(bigint_context* ctx, _bigint* m, int slot);
void bigint_free_modulus(bigint_context* ctx, int slot);
void bigint_select_modulus(bigint_context* ctx, int slot);
_bigint* bigint_barrett(bigint_context* ctx, _bigint* x);
_bigint* bigint_mod_power(bigint_context* ctx, _bigint* x, _bigint* e);
// x^d mod pq from d mod (p - 1), d mod (q - 1) and q^-1 mod p; p and q must be
// the moduli of slots 1 and 2. Leaves slot 1 selected.
_bigint* bigint_crt(bigint_context* ctx, _bigint* x, _bigint* dP, _bigint* dQ, _bigint* p, _bigint* q,
                    _bigint* qInv);

} // namespace app
