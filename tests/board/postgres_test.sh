#!/usr/bin/env bash
# The board's tests again on PostgreSQL: a throwaway cluster on a loopback
# port (scripts/lib/postgres.sh), each test on a database of its own there,
# the cluster stopped and removed after, whatever the tests did.
#   tests/board/postgres_test.sh BUILD    (build/, with zyndrax-board-tests)
set -euo pipefail
tests="$(realpath "$1")/zyndrax-board-tests"
cd "$(dirname "$0")/../.."
# shellcheck source=../../scripts/lib/postgres.sh
source scripts/lib/postgres.sh
trap stop_postgres EXIT
start_postgres
ZYNDRAX_BOARD_TEST_DB=$BOARD_DB "$tests" --gtest_brief=1
