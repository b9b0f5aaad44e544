#!/usr/bin/env python3
"""A session bus in front of a real one that cuts every connection as soon as its client sends one of the
given texts (a bus name, a method's name): the bus going away in the middle of a question. Everything else
passes both ways as it is.

    cutting_bus.py LISTEN_PATH BUS_PATH TEXT [TEXT...]

Prints "ready" on standard output once it listens; runs until it is killed.
"""
import os
import socket
import sys
import threading


def pump(source, sink, texts, both):
    seen = b""
    while True:
        try:
            data = source.recv(65536)
        except OSError:
            data = b""
        seen = (seen + data)[-8192:]
        if not data or any(text in seen for text in texts):
            for end in both:
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                end.close()
            return
        try:
            sink.sendall(data)
        except OSError:
            return


def serve(client, bus_path, texts):
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.connect(bus_path)
    both = (client, bus)
    threading.Thread(target=pump, args=(client, bus, texts, both), daemon=True).start()
    threading.Thread(target=pump, args=(bus, client, [], both), daemon=True).start()


def main():
    listen_path, bus_path = sys.argv[1], sys.argv[2]
    texts = [text.encode() for text in sys.argv[3:]]
    if os.path.exists(listen_path):
        os.unlink(listen_path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(listen_path)
    listener.listen(16)
    print("ready", flush=True)
    while True:
        client, _ = listener.accept()
        serve(client, bus_path, texts)


if __name__ == "__main__":
    main()
