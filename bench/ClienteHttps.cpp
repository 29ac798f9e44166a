#include "ClienteHttps.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace desnudo {

namespace {

[[noreturn]] void fallar(const std::string &donde)
{
    char texto[256] = "";
    if (const unsigned long codigo = ERR_get_error())
        ERR_error_string_n(codigo, texto, sizeof texto);
    ERR_clear_error();
    throw ErrorHttps(donde + (texto[0] ? std::string(": ") + texto : std::string()));
}

} // namespace

ClienteHttps::ClienteHttps(const std::string &servidor, const std::string &autoridades, int tiempoMaximoMs)
    : m_tiempoMaximoMs(tiempoMaximoMs)
{
    const std::string esquema = "https://";
    if (servidor.compare(0, esquema.size(), esquema) != 0)
        throw ErrorHttps("not an https address: " + servidor);
    const std::string resto = servidor.substr(esquema.size());
    const std::size_t dosPuntos = resto.rfind(':');
    m_host = resto.substr(0, dosPuntos);
    m_puerto = dosPuntos == std::string::npos ? "443" : resto.substr(dosPuntos + 1);
    m_contexto = SSL_CTX_new(TLS_client_method());
    if (!m_contexto)
        fallar("TLS context");
    SSL_CTX_set_verify(m_contexto, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(m_contexto) != 1 ||
        SSL_CTX_load_verify_locations(m_contexto, autoridades.c_str(), nullptr) != 1)
        fallar("CA store");
}

ClienteHttps::~ClienteHttps()
{
    cerrar();
    SSL_CTX_free(m_contexto);
}

void ClienteHttps::cerrar()
{
    if (m_ssl) {
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_entrada.clear();
}

void ClienteHttps::conectar()
{
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo *direcciones = nullptr;
    if (getaddrinfo(m_host.c_str(), m_puerto.c_str(), &pista, &direcciones) != 0 || !direcciones)
        throw ErrorHttps("cannot resolve " + m_host);
    m_socket = socket(direcciones->ai_family, direcciones->ai_socktype, direcciones->ai_protocol);
    timeval limite{m_tiempoMaximoMs / 1000, (m_tiempoMaximoMs % 1000) * 1000};
    const bool conectado = m_socket >= 0 &&
                           setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite) == 0 &&
                           setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite) == 0 &&
                           connect(m_socket, direcciones->ai_addr, direcciones->ai_addrlen) == 0;
    freeaddrinfo(direcciones);
    if (!conectado) {
        cerrar();
        throw ErrorHttps("cannot connect to " + m_host + ":" + m_puerto + ": " + std::strerror(errno));
    }
    m_ssl = SSL_new(m_contexto);
    SSL_set_fd(m_ssl, m_socket);
    in6_addr direccion{};
    const bool esIp = inet_pton(AF_INET, m_host.c_str(), &direccion) == 1 ||
                      inet_pton(AF_INET6, m_host.c_str(), &direccion) == 1;
    X509_VERIFY_PARAM *verificar = SSL_get0_param(m_ssl);
    if (esIp) {
        X509_VERIFY_PARAM_set1_ip_asc(verificar, m_host.c_str());
    } else {
        // SSL_set_tlsext_host_name, without its macro's cast.
        SSL_ctrl(m_ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, m_host.data());
        X509_VERIFY_PARAM_set1_host(verificar, m_host.c_str(), 0);
    }
    if (SSL_connect(m_ssl) != 1) {
        cerrar();
        fallar("TLS handshake with " + m_host);
    }
}

void ClienteHttps::leerMas()
{
    char bloque[16384];
    const int n = SSL_read(m_ssl, bloque, sizeof bloque);
    if (n <= 0) {
        cerrar();
        fallar("the answer did not come whole");
    }
    m_entrada.append(bloque, static_cast<std::size_t>(n));
}

std::string ClienteHttps::post(const std::string &ruta, const std::string &accion, const std::string &cuerpo)
{
    if (!m_ssl)
        conectar();
    const std::string pedido = "POST " + ruta + " HTTP/1.1\r\nHost: " + m_host + ":" + m_puerto +
                               "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: " + accion +
                               "\r\nContent-Length: " + std::to_string(cuerpo.size()) +
                               "\r\nConnection: keep-alive\r\n\r\n" + cuerpo;
    if (SSL_write(m_ssl, pedido.data(), static_cast<int>(pedido.size())) != static_cast<int>(pedido.size())) {
        cerrar();
        fallar("cannot send the request");
    }
    m_entrada.clear();
    std::size_t finCabecera;
    while ((finCabecera = m_entrada.find("\r\n\r\n")) == std::string::npos)
        leerMas();
    const std::string cabecera = m_entrada.substr(0, finCabecera);
    const int estado = cabecera.size() > 12 ? std::atoi(cabecera.c_str() + 9) : 0;
    std::size_t largo = 0;
    bool cerrarDespues = false;
    for (std::size_t inicio = cabecera.find("\r\n"); inicio != std::string::npos;) {
        const std::size_t fin = cabecera.find("\r\n", inicio + 2);
        const std::string linea =
            cabecera.substr(inicio + 2, fin == std::string::npos ? fin : fin - inicio - 2);
        if (strncasecmp(linea.c_str(), "Content-Length:", 15) == 0)
            largo = std::strtoul(linea.c_str() + 15, nullptr, 10);
        else if (strncasecmp(linea.c_str(), "Connection:", 11) == 0 &&
                 linea.find("close") != std::string::npos)
            cerrarDespues = true;
        inicio = fin;
    }
    while (m_entrada.size() < finCabecera + 4 + largo)
        leerMas();
    std::string respuesta = m_entrada.substr(finCabecera + 4, largo);
    if (cerrarDespues)
        cerrar();
    if (estado < 200 || estado >= 300)
        throw ErrorHttps("HTTP " + std::to_string(estado) + ": " + respuesta.substr(0, 200));
    return respuesta;
}

} // namespace desnudo
