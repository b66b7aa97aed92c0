import QtQuick
import Tivora.Core
import Tivora.Components

AuthPage {
    id: page

    objectName: "registerScreen"
    showBack: true
    title: qsTrId("auth.register.title")
    subtitle: qsTrId("auth.register.subtitle")

    readonly property RegisterForm form: RegisterForm {}

    Row {
        width: parent.width
        spacing: Theme.spaceMedium

        OAuthButton {
            width: (parent.width - parent.spacing) / 2
            visible: App.appleSignInEnabled
            provider: "apple"
            label: "Apple"
        }

        OAuthButton {
            width: App.appleSignInEnabled ? (parent.width - parent.spacing) / 2 : parent.width
            provider: "google"
            label: "Google"
        }
    }

    OrDivider {
        width: parent.width
    }

    Input {
        objectName: "nameInput"
        width: parent.width
        label: qsTrId("auth.register.nameLabel")
        placeholder: qsTrId("auth.register.namePlaceholder")
        error: page.form.nameError
        text: page.form.name
        onTextChanged: page.form.name = text
        Component.onCompleted: forceActiveFocus()
    }

    Input {
        objectName: "emailInput"
        width: parent.width
        label: qsTrId("auth.register.emailLabel")
        placeholder: qsTrId("auth.login.emailPlaceholder")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        error: page.form.emailError
        text: page.form.email
        onTextChanged: page.form.email = text
    }

    Input {
        objectName: "passwordInput"
        width: parent.width
        label: qsTrId("auth.register.passwordLabel")
        placeholder: qsTrId("auth.register.passwordPlaceholder")
        togglePassword: true
        error: page.form.passwordError
        text: page.form.password
        onTextChanged: page.form.password = text
        onSubmitted: page.form.submit()
    }

    Button {
        objectName: "submitButton"
        width: parent.width
        label: qsTrId("auth.register.submit")
        loading: page.form.busy
        onClicked: page.form.submit()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.spaceTiny

        TextLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTrId("auth.register.haveAccount")
            color: Theme.inkSecondary
            font.pixelSize: Theme.fontSmall
        }

        LinkButton {
            anchors.verticalCenter: parent.verticalCenter
            label: qsTrId("auth.register.signIn")
            strong: true
            onClicked: App.router.replace("/login")
        }
    }

    TextLabel {
        width: parent.width
        text: qsTrId("auth.register.tzNotice")
        color: Theme.inkTertiary
        font.pixelSize: Theme.fontExtraSmall
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
}
