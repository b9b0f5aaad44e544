#!/usr/bin/env bash
# A three-node MariaDB Galera cluster on loopback, each node in a folder of its own (DIR/node1..3).
#
#   galera-cluster.sh start DIR          create (if new) and start every node that is not running, one
#                                        after another, until all three are synced in one primary
#                                        component; prints the three client ports, one a line
#   galera-cluster.sh stop DIR           stop every node by the pid it started with (as a cleanup too:
#                                        stops whatever a failed start left, does nothing if nothing runs)
#   galera-cluster.sh stop-node DIR N    stop node N (1, 2 or 3)
#   galera-cluster.sh start-node DIR N   start node N again; it rejoins and catches up, same ports
#   galera-cluster.sh isolate DIR N      cut node N off from its peers: it keeps running and accepting
#                                        connections but leaves the primary component (wsrep_ready OFF)
#   galera-cluster.sh rejoin DIR N       end the isolation and wait until node N is synced again
#   galera-cluster.sh ports DIR          the three client ports, one a line
#
# Every node holds what mariadb-server.sh's normal profile makes: database vkrs, its two InnoDB tables,
# the operator account with the same grants; root logs in through each node's own socket only.
# The nodes start as one history (node 1's prepared data folder, copied), so they join, and later rejoin,
# by incremental transfer from a peer's write-set cache. The state transfer method is wsrep_sst_localcopy
# (in galera/): MariaDB's own methods ship only in the full mariadb-server package, and "skip" leaves a
# joiner waiting forever. It makes a full copy with mariadb-backup should a node ever need one. Ports
# (client, group communication, incremental and full transfer) are picked free when DIR is created and
# kept, so a restarted node has the ports it had.
#
# Needs the Debian packages galera-4, mariadb-server-core, mariadb-client, mariadb-backup (full copies
# only) and python3. Nothing from /etc/mysql is read.
set -euo pipefail

# shellcheck source=scripts/mariadb-server.sh
source "$(dirname "${BASH_SOURCE[0]}")/mariadb-server.sh"

# mariadbd runs the state transfer method wsrep_sst_<name> through PATH.
PATH="$here/galera:$PATH"
galera_provider=/usr/lib/galera/libgalera_smm.so
nodes=(1 2 3)
join_timeout_s=120

# Small enough for three nodes and a test suite on two cores.
node_tuning=(--innodb-buffer-pool-size=32M --innodb-log-file-size=16M --key-buffer-size=1M
    --aria-pagecache-buffer-size=8M --max-connections=60)

node_dir() { echo "$dir/node$1"; }

node_pid() {
    cat "$(node_dir "$1")/mysqld.pid" 2>/dev/null || cat "$(node_dir "$1")/mysqld.pid.launch" 2>/dev/null || true
}

node_running() { alive "$(node_pid "$1")"; }


# node_ports N: sets client, group, ist and sst to node N's ports.
node_ports() { read -r client group ist sst <"$(node_dir "$1")/ports"; }

cluster_exists() {
    local n
    for n in "${nodes[@]}"; do [ -d "$(node_dir "$n")/data" ] || return 1; done
}

# node_state N: sets ready, size, status and comment from node N's wsrep status (empty if it does not
# answer).
node_state() {
    ready='' size='' status='' comment=''
    local name value
    while IFS=$'\t' read -r name value; do
        case "$name" in
            wsrep_ready) ready=$value ;;
            wsrep_cluster_size) size=$value ;;
            wsrep_cluster_status) status=$value ;;
            wsrep_local_state_comment) comment=$value ;;
        esac
    done < <(root_sql "$(node_dir "$1")" -N -B -e "SHOW GLOBAL STATUS WHERE Variable_name IN
        ('wsrep_ready', 'wsrep_cluster_size', 'wsrep_cluster_status', 'wsrep_local_state_comment')" \
        2>/dev/null || true)
}

# synced N SIZE: node N is ready and synced in a primary component of SIZE nodes.
synced() {
    node_state "$1"
    [ "$ready" = ON ] && [ "$status" = Primary ] && [ "$comment" = Synced ] && [ "$size" = "$2" ]
}

# primary_peers N: how many nodes besides N are in the primary component.
primary_peers() {
    local m count=0
    for m in "${nodes[@]}"; do
        [ "$m" != "$1" ] && node_running "$m" && node_state "$m" && [ "$status" = Primary ] && count=$((count + 1))
    done
    echo "$count"
}

isolated() {
    node_state "$1"
    [ "$ready" = OFF ] && [ -n "$status" ] && [ "$status" != Primary ]
}

# wait_for N WHAT CHECK [ARGS...]: until CHECK N ARGS succeeds; fails at once if node N exits.
wait_for() {
    local n=$1 what=$2 check=$3
    local deadline=$((SECONDS + join_timeout_s))
    while ! "$check" "$n" "${@:4}"; do
        node_running "$n" || { tail -n 30 "$(node_dir "$n")/error.log" >&2; die "node $n exited before it was $what"; }
        [ "$SECONDS" -lt "$deadline" ] ||
            die "node $n not $what within $join_timeout_s s (wsrep_ready=$ready, cluster size=$size," \
                "status=$status, state=$comment; see $(node_dir "$n")/error.log)"
        sleep 0.1
    done
}

# create_cluster: node 1 starts alone as a new cluster and gets the schema; stopped, its data folder is
# copied to the other nodes, so that all three share one history and join by incremental transfer.
create_cluster() {
    [[ $dir =~ ^[A-Za-z0-9._/-]+$ ]] ||
        die "$dir: state transfer requests allow only letters, digits and . _ - / in the folder's path"
    [ -f "$galera_provider" ] || die "no $galera_provider (Debian package galera-4)"
    local first n ports
    first=$(node_dir 1)
    stop "$first"
    rm -rf "$dir"/node*
    mapfile -t ports < <(free_ports $((4 * ${#nodes[@]})))
    for n in "${nodes[@]}"; do
        mkdir -p "$(node_dir "$n")/tmp"
        echo "${ports[@]:$((4 * (n - 1))):4}" >"$(node_dir "$n")/ports"
    done
    install_data "$first" --innodb-log-file-size=16M
    profile_settings normal
    launch_node 1 --wsrep-new-cluster
    wait_for 1 "the first node of a new cluster" synced 1
    create_schema "$first"
    stop "$first"
    for n in "${nodes[@]:1}"; do
        local node
        node=$(node_dir "$n")
        cp -a "$first/data" "$node/data.new"
        # Node 1 left last, so only it may start the cluster; the write-set cache is node 1's own.
        sed -i 's/^safe_to_bootstrap: 1/safe_to_bootstrap: 0/' "$node/data.new/grastate.dat"
        rm -f "$node/data.new/galera.cache" "$node/data.new/gvwstate.dat"
        mv "$node/data.new" "$node/data"
    done
}

# recover_position N: a node that did not stop cleanly has no position saved (seqno -1). A
# --wsrep-recover run reads it from InnoDB into grastate.dat, so that the node catches up by incremental
# transfer and the cluster restarts from the most advanced node. Without one it takes a full copy.
recover_position() {
    local n=$1 node state recovered
    node=$(node_dir "$n")
    state="$node/data/grastate.dat"
    grep -q '^seqno:[[:space:]]*-1' "$state" 2>/dev/null || return 0
    : >"$node/recover.log"
    launch_node "$n" --wsrep-recover --log-error="$node/recover.log"
    wait "$launched_pid" || true
    recovered=$(sed -n 's/.*WSREP: Recovered position: //p' "$node/recover.log" | tail -n 1)
    [[ $recovered =~ ^[0-9a-f-]{36}:[0-9]+$ ]] || return 0
    sed -i -e "s/^uuid:.*/uuid:    ${recovered%%:*}/" -e "s/^seqno:.*/seqno:   ${recovered##*:}/" "$state"
}

# The node to start a new primary component from: the one Galera marked safe (the last to leave);
# after a crash of all nodes, the one with the most recent saved state.
bootstrap_node() {
    local n best='' best_seqno=-2 seqno state
    for n in "${nodes[@]}"; do
        state="$(node_dir "$n")/data/grastate.dat"
        grep -q '^safe_to_bootstrap: 1' "$state" 2>/dev/null && { echo "$n"; return; }
        seqno=$(sed -n 's/^seqno:[[:space:]]*//p' "$state" 2>/dev/null)
        if [ "${seqno:--1}" -gt "$best_seqno" ]; then best=$n best_seqno=${seqno:--1}; fi
    done
    echo "galera-cluster.sh: no node left cleanly; starting from node $best (seqno $best_seqno)" >&2
    sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$(node_dir "$best")/data/grastate.dat"
    echo "$best"
}

# launch_node N [server options...]: starts node N's mariadbd as a member of this cluster.
launch_node() {
    local n=$1 peers=() m
    for m in "${nodes[@]}"; do
        node_ports "$m"
        peers+=("127.0.0.1:$group")
    done
    node_ports "$n"
    # The write-set cache serves incremental transfers, also after a restart of the whole cluster.
    local provider_options="gmcast.listen_addr=tcp://127.0.0.1:$group;ist.recv_addr=127.0.0.1:$ist"
    provider_options+=";gcache.size=32M;gcache.recover=yes"
    launch_server "$(node_dir "$n")" "$client" "${profile_server_flags[@]}" "${node_tuning[@]}" \
        --binlog-format=ROW --innodb-autoinc-lock-mode=2 \
        --wsrep-on=ON --wsrep-provider="$galera_provider" --wsrep-provider-options="$provider_options" \
        --wsrep-cluster-name=fetch-publisher --wsrep-cluster-address="gcomm://$(IFS=,; echo "${peers[*]}")" \
        --wsrep-node-name="node$n" --wsrep-node-address="127.0.0.1:$group" \
        --wsrep-node-incoming-address="127.0.0.1:$client" \
        --wsrep-sst-method=localcopy --wsrep-sst-receive-address="127.0.0.1:$sst" "${@:2}"
}

# start_joining N: starts node N and waits until it is synced with the primary component.
start_joining() {
    local members
    members=$(($(primary_peers "$1") + 1))
    launch_node "$1"
    wait_for "$1" "synced with the running nodes" synced "$members"
}

print_ports() {
    local n
    for n in "${nodes[@]}"; do
        node_ports "$n"
        echo "$client"
    done
}

start_cluster() {
    cluster_exists || create_cluster
    profile_settings normal
    local n
    for n in "${nodes[@]}"; do
        if node_running "$n"; then
            lift_isolation "$n"
        else
            recover_position "$n"
        fi
    done
    if [ "$(primary_peers 0)" = 0 ]; then
        for n in "${nodes[@]}"; do
            ! node_running "$n" || die "node $n runs outside any primary component: 'stop $dir' first"
        done
        local first
        first=$(bootstrap_node)
        launch_node "$first" --wsrep-new-cluster
        wait_for "$first" "the first node of a new primary component" synced 1
    fi
    for n in "${nodes[@]}"; do
        node_running "$n" || start_joining "$n"
    done
    for n in "${nodes[@]}"; do
        wait_for "$n" "synced in a cluster of ${#nodes[@]}" synced "${#nodes[@]}"
    done
    print_ports
}

stop_cluster() {
    [ -d "$dir" ] || return 0
    local n
    # One after another, node 1 last: it is then the one marked safe to start the cluster from.
    for n in 3 2 1; do stop "$(node_dir "$n")"; done
}

start_node() {
    local n=$1
    node_running "$n" && return 0
    [ "$(primary_peers "$n")" -gt 0 ] || die "no other node is up: 'start $dir' starts the cluster"
    profile_settings normal
    recover_position "$n"
    start_joining "$n"
}

isolate_node() {
    local n=$1
    node_running "$n" || die "node $n does not run"
    root_sql "$(node_dir "$n")" -e "SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'"
    wait_for "$n" "out of the primary component" isolated
}

# lift_isolation N: reconnects node N to its peers should it be isolated (harmless when it is not; the
# provider does not report the setting back).
lift_isolation() {
    root_sql "$(node_dir "$1")" -e "SET GLOBAL wsrep_provider_options = 'gmcast.isolate=0'" 2>/dev/null ||
        true
}

rejoin_node() {
    local n=$1
    node_running "$n" || die "node $n does not run"
    local members
    members=$(($(primary_peers "$n") + 1))
    lift_isolation "$n"
    wait_for "$n" "synced again" synced "$members"
}

usage="usage: start DIR | stop DIR | stop-node DIR N | start-node DIR N | isolate DIR N | rejoin DIR N | ports DIR"

# existing_cluster DIR [N]: sets dir (absolute) to a cluster's folder and checks the node number N.
existing_cluster() {
    [ -n "${1:-}" ] || die "$usage"
    [ -d "$1" ] || die "no cluster in $1"
    dir=$(cd "$1" && pwd)
    cluster_exists || die "no cluster in $dir"
    [ $# -lt 2 ] || [[ $2 =~ ^[123]$ ]] || die "node number must be 1, 2 or 3"
}

case "${1:-}" in
    start)
        mkdir -p "${2:?$usage}"
        dir=$(cd "$2" && pwd)
        start_cluster
        ;;
    stop)
        # A cleanup: whatever there is, nothing left running afterwards.
        if [ -d "${2:?$usage}" ]; then
            dir=$(cd "$2" && pwd)
            stop_cluster
        fi
        ;;
    stop-node) existing_cluster "${2:-}" "${3:-}" && stop "$(node_dir "$3")" ;;
    start-node) existing_cluster "${2:-}" "${3:-}" && start_node "$3" ;;
    isolate) existing_cluster "${2:-}" "${3:-}" && isolate_node "$3" ;;
    rejoin) existing_cluster "${2:-}" "${3:-}" && rejoin_node "$3" ;;
    ports) existing_cluster "${2:-}" && print_ports ;;
    *) die "$usage" ;;
esac
