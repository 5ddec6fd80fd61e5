#pragma once

#include <functional>

#include <http_parser.h>

#include "HttpRequestHead.h"

// Incremental request parsing on top of http_parser, one message at a time. Internal to the
// HTTP layer.
//
// feed() stops right after a head whose request carries a body (so the body is read only on
// demand), whenever the body sink asks to stop, and after each complete message (so pipelined
// requests wait until the current one is answered). It returns how many bytes it consumed; the
// caller keeps the rest and feeds it again later.
class HttpRequestParser
{
public:
    enum class Failure { None, Malformed, HeadTooLarge, UnsupportedVersion };

    // Receives de-chunked body bytes; returns false to pause parsing.
    using BodySink = std::function<bool(const char *data, qsizetype size)>;

    HttpRequestParser(qsizetype maxHeadSize, int maxHeaderCount);
    HttpRequestParser(const HttpRequestParser &) = delete;
    HttpRequestParser &operator=(const HttpRequestParser &) = delete;

    void setBodySink(BodySink sink) { m_bodySink = std::move(sink); }

    qsizetype feed(const char *data, qsizetype size);

    bool hasHead() const { return m_headReady; }
    HttpRequestHead takeHead();
    bool isMessageComplete() const { return m_messageComplete; }
    bool hasStartedMessage() const { return m_inMessage; }
    Failure failure() const { return m_failure; }
    QByteArray failureText() const;

    // Lets the parser go on with the next request after a complete message.
    void startNextMessage();

private:
    static int onMessageBegin(http_parser *parser);
    static int onUrl(http_parser *parser, const char *at, size_t length);
    static int onHeaderField(http_parser *parser, const char *at, size_t length);
    static int onHeaderValue(http_parser *parser, const char *at, size_t length);
    static int onHeadersComplete(http_parser *parser);
    static int onBody(http_parser *parser, const char *at, size_t length);
    static int onMessageComplete(http_parser *parser);

    bool countHeadBytes(size_t length);
    void storePendingHeader();

    const qsizetype m_maxHeadSize;
    const int m_maxHeaderCount;
    http_parser m_parser;
    http_parser_settings m_settings;
    BodySink m_bodySink;

    QByteArray m_url;
    QByteArray m_field;
    QByteArray m_value;
    bool m_readingValue = false;
    qsizetype m_headSize = 0;
    HttpRequestHead m_head;
    bool m_inMessage = false;
    bool m_headReady = false;
    bool m_messageComplete = false;
    Failure m_failure = Failure::None;
};
