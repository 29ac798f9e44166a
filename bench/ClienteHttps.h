#pragma once

// The least a client of ARCA's web services can do: OpenSSL called directly on one
// TLS connection kept alive between requests, the server's certificate verified
// against the system's store and one extra CA file, plain HTTP/1.1 POSTs of SOAP 1.1
// with a Content-Length. The benchmarks measure the programs' authorization beside it.
#include <stdexcept>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace desnudo {

struct ErrorHttps : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class ClienteHttps
{
public:
    // `servidor`: "https://host:port" (an IPv4 address or a name, checked against the
    // certificate). Every read and write is bounded by `tiempoMaximoMs`.
    ClienteHttps(const std::string &servidor, const std::string &autoridades, int tiempoMaximoMs);
    ~ClienteHttps();
    ClienteHttps(const ClienteHttps &) = delete;
    ClienteHttps &operator=(const ClienteHttps &) = delete;

    // The answer's body; throws ErrorHttps for anything but a whole 2xx answer.
    std::string post(const std::string &ruta, const std::string &accion, const std::string &cuerpo);

private:
    void conectar();
    void cerrar();
    // More bytes of the answer appended to m_entrada; throws when none come.
    void leerMas();

    std::string m_host;
    std::string m_puerto;
    int m_tiempoMaximoMs;
    SSL_CTX *m_contexto = nullptr;
    SSL *m_ssl = nullptr;
    int m_socket = -1;
    std::string m_entrada;
};

} // namespace desnudo
