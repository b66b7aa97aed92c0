import QtQuick
import Tivora.Core
import Tivora.Components

AuthPage {
    id: page

    objectName: "loginScreen"
    title: qsTrId("auth.login.title")
    subtitle: qsTrId("auth.login.subtitle")
    showBrand: true

    readonly property LoginForm form: LoginForm {}

    OAuthButton {
        width: parent.width
        visible: App.appleSignInEnabled
        provider: "apple"
        label: qsTrId("auth.login.continueWithApple")
    }

    OAuthButton {
        width: parent.width
        provider: "google"
        label: qsTrId("auth.login.continueWithGoogle")
    }

    OrDivider {
        width: parent.width
    }

    Input {
        id: email

        objectName: "emailInput"
        width: parent.width
        icon: "mail"
        placeholder: qsTrId("auth.login.emailPlaceholder")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        error: page.form.emailError
        text: page.form.email
        onTextChanged: page.form.email = text
        onSubmitted: password.forceActiveFocus()
        Component.onCompleted: forceActiveFocus()
    }

    Input {
        id: password

        objectName: "passwordInput"
        width: parent.width
        icon: "lock"
        placeholder: qsTrId("auth.login.passwordPlaceholder")
        togglePassword: true
        error: page.form.passwordError
        text: page.form.password
        onTextChanged: page.form.password = text
        onSubmitted: page.form.submit()
    }

    LinkButton {
        anchors.right: parent.right
        label: qsTrId("auth.login.forgotPassword")
        onClicked: App.router.push("/forgot-password")
    }

    Button {
        objectName: "submitButton"
        width: parent.width
        label: qsTrId("auth.login.submit")
        loading: page.form.busy
        onClicked: page.form.submit()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.spaceTiny

        TextLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTrId("auth.login.noAccount")
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        LinkButton {
            anchors.verticalCenter: parent.verticalCenter
            label: qsTrId("auth.login.createAccount")
            strong: true
            onClicked: App.router.push("/register")
        }
    }
}
