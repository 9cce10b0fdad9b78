#!/bin/bash
# Runs the remote cases of the SoapySDR tests against Debian's SoapySDRServer serving the
# tone module, all inside a network namespace that has nothing but loopback (so the server
# and its mDNS daemon reach no other computer), with a private D-Bus and avahi-daemon
# (the server ends at once without an mDNS daemon).
#   remote-test.sh <test program> <tone module folder> <remote module file>
# Exits 77 (skipped) where a namespace cannot be made (not root) or a tool is missing.
set -u
Program=$1 ToneDir=$2 RemoteModule=$3

if [ "${VESMER_IN_NAMESPACE:-}" != 1 ]; then
    for Tool in unshare ip dbus-daemon avahi-daemon SoapySDRServer; do
        command -v $Tool >/dev/null || { echo "skipped: $Tool is missing"; exit 77; }
    done
    [ -f "$RemoteModule" ] || { echo "skipped: no remote module $RemoteModule"; exit 77; }
    unshare -n -m true 2>/dev/null || { echo "skipped: no network namespace (needs root)"; exit 77; }
    exec env VESMER_IN_NAMESPACE=1 unshare -n -m --propagation private "$0" "$@"
fi

set -e
Work=$(mktemp -d)
Server=
cleanup() {
    Status=$?
    # The server stops on Ctrl+C; it is not waited for (a TERM reaches its caller too).
    if [ -n "$Server" ]; then kill -INT $Server 2>/dev/null; fi
    avahi-daemon -k 2>/dev/null # by its pid file, in this namespace's /run
    # D-Bus is found by its configuration file, unique to this run.
    for Pid in $(pgrep -f "$Work/dbus.conf"); do
        kill "$Pid" 2>/dev/null
    done
    sleep 0.2
    rm -rf $Work
    exit $Status
}
trap cleanup EXIT

ip link set lo up
# Private run-time folders: the daemons' sockets and pid files stay in this namespace.
mount -t tmpfs tmpfs /run
mkdir -p /run/dbus /run/avahi-daemon
cat > $Work/dbus.conf <<EOC
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
  <includedir>/usr/share/dbus-1/system.d</includedir>
</busconfig>
EOC
dbus-daemon --config-file=$Work/dbus.conf --fork --nopidfile
cat > $Work/avahi.conf <<EOC
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
[publish]
publish-addresses=no
publish-hinfo=no
publish-workstation=no
EOC
avahi-daemon --no-drop-root --no-chroot -f $Work/avahi.conf -D

Port=55132
SOAPY_SDR_ROOT=$Work/no-root SOAPY_SDR_PLUGIN_PATH=$ToneDir TONEGEN_TONE=14100000 TONEGEN_RATES=250000 \
    SoapySDRServer --bind=127.0.0.1:$Port > $Work/server.log 2>&1 &
Server=$!
for Try in $(seq 50); do
    grep -q "Press Ctrl+C" $Work/server.log 2>/dev/null && break
    kill -0 $Server 2>/dev/null || { cat $Work/server.log; exit 1; }
    sleep 0.1
done

# The client sees the remote module alone.
SOAPY_SDR_ROOT=$Work/no-root SOAPY_SDR_PLUGIN_PATH=$RemoteModule \
    VESMER_REMOTE_SERVER=tcp://127.0.0.1:$Port \
    "$Program" --gtest_filter='*Remote*' || { cat $Work/server.log; exit 1; }
exit 0
