#include "app/airplay/crypto/BigInt.h"

#include "app/airplay/crypto/ModuleAssertion.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace app {

namespace {

constexpr uint64_t kLimbBase = uint64_t(1) << 32;

[[noreturn]] void bigintFailure(const char* operation, const char* what)
{
    failModuleAssertion(operation, "bigint", what);
}

void trimLimbs(_bigint* value)
{
    while (value->size > 1 && value->limbs[value->size - 1] == 0) {
        --value->size;
    }
}

bool isZero(const _bigint* value)
{
    return value->size == 1 && value->limbs[0] == 0;
}

// A value the caller may change in place: its own storage when it holds the
// only reference, else a copy (the shared value losing the caller's reference).
_bigint* writable(bigint_context* ctx, _bigint* value)
{
    if (value->refs == 1) {
        return value;
    }
    _bigint* copy = bigint_clone(ctx, value);
    bigint_release(ctx, value);
    return copy;
}

_bigint* zeroed(bigint_context* ctx, int limbs)
{
    _bigint* value = bigint_alloc(ctx, limbs);
    std::memset(value->limbs, 0, sizeof(uint32_t) * size_t(limbs));
    return value;
}

// The value without its low count limbs, as a new value; x is kept.
_bigint* limbsFrom(bigint_context* ctx, const _bigint* x, int count)
{
    if (x->size <= count) {
        return bigint_from_int(ctx, 0);
    }
    _bigint* value = bigint_alloc(ctx, x->size - count);
    std::memcpy(value->limbs, x->limbs + count, sizeof(uint32_t) * value->size);
    return value;
}

// The value cut to its low count limbs, in place.
_bigint* limbsBelow(bigint_context* ctx, _bigint* x, int count)
{
    x = writable(ctx, x);
    if (x->size > count) {
        x->size = uint16_t(count);
        trimLimbs(x);
    }
    return x;
}

// remainder = value mod divisor for a one-limb divisor; the quotient replaces value.
uint32_t divideByLimb(_bigint* value, uint32_t divisor)
{
    uint64_t remainder = 0;
    for (int i = value->size - 1; i >= 0; --i) {
        const uint64_t current = (remainder << 32) | value->limbs[i];
        value->limbs[i] = uint32_t(current / divisor);
        remainder = current % divisor;
    }
    trimLimbs(value);
    return uint32_t(remainder);
}

bigint_modulus& currentModulus(bigint_context* ctx, const char* operation)
{
    bigint_modulus& modulus = ctx->moduli[ctx->current_slot];
    if (!modulus.m) {
        bigintFailure(operation, "no modulus in the current slot");
    }
    return modulus;
}

} // namespace

bigint_context* bigint_context_create()
{
    auto* ctx = static_cast<bigint_context*>(std::calloc(1, sizeof(bigint_context)));
    if (!ctx) {
        return nullptr;
    }
    ctx->radix = zeroed(ctx, 2);
    ctx->radix->limbs[1] = 1;
    bigint_permanent(ctx->radix);
    return ctx;
}

void bigint_context_destroy(bigint_context* ctx)
{
    requireArgument(ctx, "bigint_context_destroy", "bigint");
    bigint_depermanent(ctx->radix);
    bigint_release(ctx, ctx->radix);
    bigint_clear_cache(ctx);
    if (ctx->live_count != 0) {
        bigintFailure("bigint_context_destroy", "values are still referenced");
    }
    std::free(ctx);
}

_bigint* bigint_alloc(bigint_context* ctx, int limbs)
{
    requireArgument(ctx, "bigint_alloc", "bigint");
    if (limbs < 1 || limbs > kBigintMaxLimbs) {
        bigintFailure("bigint_alloc", "limb count out of range");
    }
    _bigint* value = ctx->free_list;
    if (value) {
        if (value->refs != 0) {
            bigintFailure("bigint_alloc", "a value on the free list is referenced");
        }
        ctx->free_list = value->next;
        --ctx->free_count;
        bigint_resize(value, limbs);
    } else {
        value = static_cast<_bigint*>(std::calloc(1, sizeof(_bigint)));
        uint32_t* storage = static_cast<uint32_t*>(std::calloc(size_t(limbs), sizeof(uint32_t)));
        if (!value || !storage) {
            bigintFailure("bigint_alloc", "out of memory");
        }
        value->limbs = storage;
        value->capacity = uint16_t(limbs);
        value->size = uint16_t(limbs);
    }
    value->next = nullptr;
    value->refs = 1;
    ++ctx->live_count;
    return value;
}

void bigint_resize(_bigint* value, int limbs)
{
    if (limbs < 1 || limbs > kBigintMaxLimbs) {
        bigintFailure("bigint_resize", "limb count out of range");
    }
    if (limbs > value->capacity) {
        int capacity = 2 * value->capacity;
        if (capacity < limbs) {
            capacity = limbs;
        }
        if (capacity > kBigintMaxLimbs) {
            capacity = kBigintMaxLimbs;
        }
        auto* storage = static_cast<uint32_t*>(std::realloc(value->limbs, sizeof(uint32_t) * size_t(capacity)));
        if (!storage) {
            bigintFailure("bigint_resize", "out of memory");
        }
        value->limbs = storage;
        value->capacity = uint16_t(capacity);
    }
    if (limbs > value->size) {
        std::memset(value->limbs + value->size, 0, sizeof(uint32_t) * size_t(limbs - value->size));
    }
    value->size = uint16_t(limbs);
}

_bigint* bigint_retain(_bigint* value)
{
    if (value->refs != kBigintPermanent) {
        ++value->refs;
    }
    return value;
}

void bigint_release(bigint_context* ctx, _bigint* value)
{
    if (value->refs == kBigintPermanent) {
        return;
    }
    if (value->refs <= 0) {
        bigintFailure("bigint_release", "the value has no reference left");
    }
    if (--value->refs > 0) {
        return;
    }
    if (--ctx->live_count < 0) {
        bigintFailure("bigint_release", "more values released than made");
    }
    value->next = ctx->free_list;
    ctx->free_list = value;
    ++ctx->free_count;
}

void bigint_permanent(_bigint* value)
{
    if (value->refs != 1) {
        bigintFailure("bigint_permanent", "only a value with one reference can be made permanent");
    }
    value->refs = kBigintPermanent;
}

void bigint_depermanent(_bigint* value)
{
    if (value->refs != kBigintPermanent) {
        bigintFailure("bigint_depermanent", "the value is not permanent");
    }
    value->refs = 1;
}

void bigint_clear_cache(bigint_context* ctx)
{
    while (ctx->free_list) {
        _bigint* value = ctx->free_list;
        ctx->free_list = value->next;
        std::free(value->limbs);
        std::free(value);
    }
    ctx->free_count = 0;
}

_bigint* bigint_from_int(bigint_context* ctx, uint32_t value)
{
    _bigint* result = bigint_alloc(ctx, 1);
    result->limbs[0] = value;
    return result;
}

_bigint* bigint_clone(bigint_context* ctx, const _bigint* value)
{
    _bigint* copy = bigint_alloc(ctx, value->size);
    std::memcpy(copy->limbs, value->limbs, sizeof(uint32_t) * value->size);
    return copy;
}

_bigint* bigint_import(bigint_context* ctx, const uint8_t* bytes, int length)
{
    if (length < 0 || (length > 0 && !bytes) || (length + 3) / 4 > kBigintMaxLimbs) {
        bigintFailure("bigint_import", "bad byte string");
    }
    const int limbs = length > 0 ? (length + 3) / 4 : 1;
    _bigint* value = zeroed(ctx, limbs);
    for (int i = 0; i < length; ++i) {
        const int fromEnd = length - 1 - i;
        value->limbs[fromEnd / 4] |= uint32_t(bytes[i]) << (8 * (fromEnd % 4));
    }
    trimLimbs(value);
    return value;
}

void bigint_export(bigint_context* ctx, _bigint* value, uint8_t* out, int length)
{
    std::memset(out, 0, size_t(length));
    for (int i = 0; i < length; ++i) {
        const int limb = i / 4;
        if (limb >= value->size) {
            break;
        }
        out[length - 1 - i] = uint8_t(value->limbs[limb] >> (8 * (i % 4)));
    }
    bigint_release(ctx, value);
}

_bigint* bigint_add(bigint_context* ctx, _bigint* a, _bigint* b)
{
    a = writable(ctx, a);
    const int n = a->size > b->size ? a->size : b->size;
    bigint_resize(a, n + 1);
    uint64_t carry = 0;
    for (int i = 0; i < n + 1; ++i) {
        const uint64_t sum = uint64_t(a->limbs[i]) + (i < b->size ? b->limbs[i] : 0) + carry;
        a->limbs[i] = uint32_t(sum);
        carry = sum >> 32;
    }
    trimLimbs(a);
    bigint_release(ctx, b);
    return a;
}

_bigint* bigint_subtract(bigint_context* ctx, _bigint* a, _bigint* b, int* borrow)
{
    a = writable(ctx, a);
    const int n = a->size > b->size ? a->size : b->size;
    bigint_resize(a, n);
    uint64_t owed = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t difference = uint64_t(a->limbs[i]) - (i < b->size ? b->limbs[i] : 0) - owed;
        a->limbs[i] = uint32_t(difference);
        owed = (difference >> 63) & 1;
    }
    if (borrow) {
        *borrow = int(owed);
    }
    trimLimbs(a);
    bigint_release(ctx, b);
    return a;
}

_bigint* bigint_int_multiply(bigint_context* ctx, _bigint* a, uint32_t factor)
{
    a = writable(ctx, a);
    const int n = a->size;
    bigint_resize(a, n + 1);
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t product = uint64_t(a->limbs[i]) * factor + carry;
        a->limbs[i] = uint32_t(product);
        carry = product >> 32;
    }
    a->limbs[n] = uint32_t(carry);
    trimLimbs(a);
    return a;
}

_bigint* bigint_multiply(bigint_context* ctx, _bigint* a, _bigint* b, int innerLimit, int outerLimit)
{
    const int n = a->size;
    const int t = b->size;
    _bigint* result = zeroed(ctx, n + t);
    uint32_t* r = result->limbs;
    for (int j = 0; j < t; ++j) {
        const uint64_t factor = b->limbs[j];
        int i = outerLimit > j ? outerLimit - j : 0;
        uint64_t carry = 0;
        for (; i < n; ++i) {
            if (innerLimit > 0 && i + j >= innerLimit) {
                carry = 0;
                break;
            }
            const uint64_t sum = uint64_t(r[i + j]) + uint64_t(a->limbs[i]) * factor + carry;
            r[i + j] = uint32_t(sum);
            carry = sum >> 32;
        }
        if (carry) {
            r[j + n] = uint32_t(carry);
        }
    }
    if (innerLimit > 0 && result->size > innerLimit) {
        result->size = uint16_t(innerLimit);
    }
    trimLimbs(result);
    bigint_release(ctx, a);
    bigint_release(ctx, b);
    return result;
}

_bigint* bigint_square(bigint_context* ctx, _bigint* a)
{
    const int n = a->size;
    _bigint* result = zeroed(ctx, 2 * n);
    uint32_t* r = result->limbs;
    const uint32_t* x = a->limbs;
    for (int i = 0; i < n; ++i) {
        uint64_t carry = 0;
        for (int j = i + 1; j < n; ++j) {
            const uint64_t sum = uint64_t(r[i + j]) + uint64_t(x[i]) * x[j] + carry;
            r[i + j] = uint32_t(sum);
            carry = sum >> 32;
        }
        r[i + n] = uint32_t(carry);
    }
    // Each cross product counts twice.
    uint32_t shiftedOut = 0;
    for (int k = 0; k < 2 * n; ++k) {
        const uint32_t limb = r[k];
        r[k] = (limb << 1) | shiftedOut;
        shiftedOut = limb >> 31;
    }
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        const uint64_t low = uint64_t(x[i]) * x[i] + r[2 * i] + carry;
        r[2 * i] = uint32_t(low);
        const uint64_t high = uint64_t(r[2 * i + 1]) + (low >> 32);
        r[2 * i + 1] = uint32_t(high);
        carry = high >> 32;
    }
    trimLimbs(result);
    bigint_release(ctx, a);
    return result;
}

int bigint_compare(const _bigint* a, const _bigint* b)
{
    if (a->size != b->size) {
        return a->size > b->size ? 1 : -1;
    }
    for (int i = a->size - 1; i >= 0; --i) {
        if (a->limbs[i] != b->limbs[i]) {
            return a->limbs[i] > b->limbs[i] ? 1 : -1;
        }
    }
    return 0;
}

_bigint* bigint_divide(bigint_context* ctx, _bigint* u, _bigint* v, int remainderWanted)
{
    if (isZero(v)) {
        bigintFailure("bigint_divide", "division by zero");
    }
    if (bigint_compare(u, v) < 0) {
        bigint_release(ctx, v);
        if (remainderWanted) {
            return u;
        }
        bigint_release(ctx, u);
        return bigint_from_int(ctx, 0);
    }
    const int n = v->size;
    const int m = u->size - n;
    // Knuth's normalisation: the divisor's top limb reaches at least half the base.
    const uint32_t d = uint32_t(kLimbBase / (uint64_t(v->limbs[n - 1]) + 1));
    _bigint* window = bigint_int_multiply(ctx, u, d);
    bigint_resize(window, m + n + 1);
    _bigint* divisor = bigint_int_multiply(ctx, bigint_clone(ctx, v), d);
    bigint_release(ctx, v);
    const uint32_t* y = divisor->limbs;
    uint32_t* w = window->limbs;
    _bigint* quotient = zeroed(ctx, m + 1);

    for (int j = m; j >= 0; --j) {
        const uint64_t top = (uint64_t(w[j + n]) << 32) | w[j + n - 1];
        uint64_t estimate = w[j + n] == y[n - 1] ? kLimbBase - 1 : top / y[n - 1];
        if (n > 1 && y[n - 2] != 0) {
            uint64_t rest = top - estimate * y[n - 1];
            while (rest < kLimbBase && estimate * y[n - 2] > ((rest << 32) | w[j + n - 2])) {
                --estimate;
                rest += y[n - 1];
            }
        }
        if (estimate == 0) {
            continue;
        }
        // window[j .. j + n] -= estimate * divisor
        uint64_t carry = 0;
        int64_t owed = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t product = estimate * y[i] + carry;
            carry = product >> 32;
            const int64_t difference = int64_t(w[i + j]) - int64_t(uint32_t(product)) - owed;
            w[i + j] = uint32_t(difference);
            owed = difference < 0 ? 1 : 0;
        }
        const int64_t last = int64_t(w[j + n]) - int64_t(carry) - owed;
        w[j + n] = uint32_t(last);
        bool negative = last < 0;
        // The estimate was too large: add the divisor back.
        while (negative) {
            --estimate;
            uint64_t sum = 0;
            for (int i = 0; i < n; ++i) {
                sum = uint64_t(w[i + j]) + y[i] + (sum >> 32);
                w[i + j] = uint32_t(sum);
            }
            const uint64_t topSum = uint64_t(w[j + n]) + (sum >> 32);
            w[j + n] = uint32_t(topSum);
            negative = (topSum >> 32) == 0;
        }
        quotient->limbs[j] = uint32_t(estimate);
    }
    bigint_release(ctx, divisor);

    if (remainderWanted) {
        bigint_release(ctx, quotient);
        window->size = uint16_t(n);
        trimLimbs(window);
        divideByLimb(window, d);
        return window;
    }
    bigint_release(ctx, window);
    trimLimbs(quotient);
    return quotient;
}

void bigint_set_modulus(bigint_context* ctx, _bigint* m, int slot)
{
    requireArgument(ctx && m, "bigint_set_modulus", "bigint");
    if (slot < 0 || slot >= kBigintModulusSlots || isZero(m)) {
        bigintFailure("bigint_set_modulus", "bad slot or zero modulus");
    }
    if (ctx->moduli[slot].m) {
        bigint_free_modulus(ctx, slot);
    }
    m = writable(ctx, m);
    const int k = m->size;
    // mu = floor(b^(2k) / m)
    _bigint* power = zeroed(ctx, 2 * k + 1);
    power->limbs[2 * k] = 1;
    bigint_modulus& modulus = ctx->moduli[slot];
    modulus.m = m;
    modulus.mu = bigint_divide(ctx, power, bigint_retain(m), 0);
    const uint32_t d = uint32_t(kLimbBase / (uint64_t(m->limbs[k - 1]) + 1));
    modulus.normalised = bigint_int_multiply(ctx, bigint_clone(ctx, m), d);
    bigint_permanent(modulus.m);
    bigint_permanent(modulus.mu);
    bigint_permanent(modulus.normalised);
}

void bigint_free_modulus(bigint_context* ctx, int slot)
{
    bigint_modulus& modulus = ctx->moduli[slot];
    for (_bigint** value : {&modulus.m, &modulus.mu, &modulus.normalised}) {
        if (!*value) {
            bigintFailure("bigint_free_modulus", "the slot holds no modulus");
        }
        bigint_depermanent(*value);
        bigint_release(ctx, *value);
        *value = nullptr;
    }
}

void bigint_select_modulus(bigint_context* ctx, int slot)
{
    if (slot < 0 || slot >= kBigintModulusSlots) {
        bigintFailure("bigint_select_modulus", "bad slot");
    }
    ctx->current_slot = slot;
}

_bigint* bigint_barrett(bigint_context* ctx, _bigint* x)
{
    bigint_modulus& modulus = currentModulus(ctx, "bigint_barrett");
    const int k = modulus.m->size;
    if (x->size > 2 * k) {
        return bigint_divide(ctx, x, modulus.m, 1);
    }
    _bigint* q1 = limbsFrom(ctx, x, k - 1);
    _bigint* q2 = bigint_multiply(ctx, q1, modulus.mu, 0, k - 1);
    _bigint* q3 = limbsFrom(ctx, q2, k + 1);
    bigint_release(ctx, q2);
    _bigint* r1 = limbsBelow(ctx, x, k + 1);
    _bigint* r2 = bigint_multiply(ctx, q3, modulus.m, k + 1, 0);
    // r = r1 - r2 modulo b^(k + 1)
    bigint_resize(r1, k + 1);
    _bigint* r = limbsBelow(ctx, bigint_subtract(ctx, r1, r2, nullptr), k + 1);
    // The estimates leave r below 3m.
    while (bigint_compare(r, modulus.m) >= 0) {
        r = bigint_subtract(ctx, r, modulus.m, nullptr);
    }
    return r;
}

_bigint* bigint_mod_power(bigint_context* ctx, _bigint* x, _bigint* e)
{
    int bit = 32 * e->size - 1;
    while (bit >= 0 && !((e->limbs[bit / 32] >> (bit % 32)) & 1)) {
        --bit;
    }
    ctx->powers[0] = bigint_clone(ctx, x);
    bigint_permanent(ctx->powers[0]);
    ctx->power_count = 1;
    _bigint* result = bigint_from_int(ctx, 1);
    if (bit < 0) {
        result = bigint_barrett(ctx, result);
    }
    for (; bit >= 0; --bit) {
        result = bigint_barrett(ctx, bigint_square(ctx, result));
        if ((e->limbs[bit / 32] >> (bit % 32)) & 1) {
            result = bigint_barrett(ctx, bigint_multiply(ctx, result, ctx->powers[0], 0, 0));
        }
    }
    bigint_depermanent(ctx->powers[0]);
    bigint_release(ctx, ctx->powers[0]);
    ctx->powers[0] = nullptr;
    ctx->power_count = 0;
    bigint_release(ctx, x);
    bigint_release(ctx, e);
    return result;
}

_bigint* bigint_crt(bigint_context* ctx, _bigint* x, _bigint* dP, _bigint* dQ, _bigint* p, _bigint* q,
                    _bigint* qInv)
{
    bigint_select_modulus(ctx, 1);
    _bigint* m1 = bigint_mod_power(ctx, bigint_retain(x), dP);
    bigint_select_modulus(ctx, 2);
    _bigint* m2 = bigint_mod_power(ctx, x, dQ);
    // h = (m1 - m2) qInv mod p; m2 is taken modulo p first, since q may be the larger prime.
    bigint_select_modulus(ctx, 1);
    _bigint* m2ModP = bigint_barrett(ctx, bigint_retain(m2));
    _bigint* h = bigint_subtract(ctx, bigint_add(ctx, m1, bigint_retain(p)), m2ModP, nullptr);
    h = bigint_barrett(ctx, bigint_multiply(ctx, h, qInv, 0, 0));
    _bigint* result = bigint_add(ctx, m2, bigint_multiply(ctx, q, h, 0, 0));
    bigint_release(ctx, p);
    return result;
}

} // namespace app
