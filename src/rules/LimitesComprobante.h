#pragma once

#include "ComprobanteEnEdicion.h"
#include "ErrorGrabacion.h"

#include <optional>

// What a voucher must meet before anything of it is written: every text within its
// column and every amount within ImporteMaximo with two decimals at most. The
// window asks before saving, to tell the operator; the store asks again, so that
// no caller can write what its columns would cut, round or refuse.
namespace LimitesComprobante {

// The first value out of its limit, as the error of the step that would write it
// (its detalle() is the operator's message); nothing when all fit.
std::optional<ErrorGrabacion> Revisar(const ComprobanteEnEdicion &comprobante);

} // namespace LimitesComprobante
