#include "ImpresoraPlataforma.h"

#include "ImpresoraQt.h"

namespace {
ImpresoraPlataforma::Fabrica &fabricaActual()
{
    static ImpresoraPlataforma::Fabrica fabrica;
    return fabrica;
}
} // namespace

std::unique_ptr<ImpresoraPlataforma> ImpresoraPlataforma::crear()
{
    if (fabricaActual())
        return fabricaActual()();
    return std::make_unique<ImpresoraQt>();
}

void ImpresoraPlataforma::fijarFabrica(Fabrica fabrica)
{
    fabricaActual() = std::move(fabrica);
}
