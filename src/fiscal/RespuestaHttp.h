#pragma once

#include <QByteArray>

// An HTTP/1.1 answer read as its bytes arrive: the head, then a body by its length,
// in chunks, or up to the end of the connection. Interim answers (1xx) are skipped.
class RespuestaHttp
{
public:
    // Takes what came; true once the whole answer is in.
    bool recibir(const QByteArray &bytes);
    // The connection ended: an answer without a length ends with it. True when the
    // answer is whole.
    bool terminar();

    bool completa() const { return FCompleta; }
    // Not HTTP, or a chunk that cannot be read: nothing more will make it whole.
    bool ilegible() const { return FIlegible; }
    int estado() const { return FEstado; }
    // The connection may not carry another request after this answer.
    bool cerrar() const { return FCerrar; }
    // Bytes held, read or not yet: what a bound on the answer's size counts.
    qsizetype tamanio() const { return FCrudo.size() + FCuerpo.size(); }
    QByteArray tomarCuerpo() { return std::move(FCuerpo); }

private:
    void leerCabecera(const QByteArray &cabecera);
    bool juntarPartes();

    QByteArray FCrudo;
    bool FConCabecera = false;
    int FEstado = 0;
    qint64 FLargo = -1;
    bool FPorPartes = false;
    bool FCerrar = false;
    QByteArray FCuerpo;
    bool FCompleta = false;
    bool FIlegible = false;
};
